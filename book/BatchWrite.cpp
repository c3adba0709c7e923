/*
 * Writes changes back to chosen recipients in one transaction on the recipients' file. rewriteAll
 * opens the file, begins the transaction and finds each key, keeping absent keys in `missing`. It
 * then hands the found records to a callback that edits their images and names those it changed,
 * rewrites those and commits. Any failure or refusal rolls everything back and clears `missing`.
 * assignIdentifiers gives consecutive postal identifiers to the recipients without one, after
 * checking that none is held, through a HeldLookup (such as heldIn's index) or a scan of the whole
 * file. markSent stamps the sending date on every recipient found.
 */
#include "book/BatchWrite.h"

#include "book/BatchRows.h"
#include "book/FindIndex.h"
#include "printing/PostalId.h"
#include "storage/DataFiles.h"
#include "storage/DayNumber.h"
#include "storage/Schema.h"

#include <QSet>
#include <functional>

namespace tarvi::batchwrite {

namespace {

// The callback edits the image of `stored` in place, and rewrite then writes that image back.
struct Found {
    RecipientKey key;
    StoredRecord stored;
};

// Reads the recipients of `keys` and has `change` rewrite those it changes, all in one write
// transaction on the recipients' file. `change` receives the recipients it may change, in
// order, and says which it changed, or gives an error that writes nothing.
Outcome rewriteAll(
    DataFiles& files, const std::vector<RecipientKey>& keys,
    const std::function<QString(std::vector<Found>&, std::vector<Found*>& changed)>& change) {
    Outcome outcome;
    FileAccess& access = files.komu();
    access.open();
    // Nothing is written on any failure, so the keys left out are cleared with it.
    const auto fail = [&](const QString& why) {
        outcome.error = why;
        outcome.missing.clear();
        return outcome;
    };
    // A file that opens only for reading cannot take the rewrites, so it fails like one that does
    // not open.
    if (!access.openNow() || access.isReadOnly()) {
        const QString why = QStringLiteral("%1 не открывается для записи: %2")
                                .arg(access.place(), access.errorText());
        access.close();
        return fail(why);
    }
    RecordFile& komu = access.file();
    if (komu.begin() != FileStatus::Ok) {
        const QString why = QStringLiteral("%1: %2").arg(access.place(), komu.errorText());
        access.close();
        return fail(why);
    }
    // Once the transaction has begun, every failure goes through here, so it is rolled back before
    // the file closes.
    const auto abandon = [&](const QString& why) {
        komu.rollback();
        access.close();
        return fail(why);
    };
    std::vector<Found> present;
    for (const RecipientKey& key : keys) {
        std::optional<StoredRecord> stored;
        if (findRecipient(komu, key, stored) != FileStatus::Ok)
            return abandon(QStringLiteral("%1: %2").arg(access.place(), komu.errorText()));
        if (stored)
            present.push_back({key, std::move(*stored)});
        else
            outcome.missing.push_back(key);
    }
    // `changed` points into `present`, which is not resized after the callback receives it, so the
    // pointers hold until the rewrites.
    std::vector<Found*> changed;
    if (const QString refusal = change(present, changed); !refusal.isEmpty())
        return abandon(refusal);
    for (Found* found : changed)
        if (komu.rewrite(found->stored) != FileStatus::Ok)
            return abandon(QStringLiteral("%1: %2").arg(access.place(), komu.errorText()));
    if (komu.commit() != FileStatus::Ok) {
        const QString why = QStringLiteral("%1: %2").arg(access.place(), komu.errorText());
        komu.rollback();
        access.close();
        return fail(why);
    }
    access.close();
    outcome.written = true;
    outcome.changed = int(changed.size());
    return outcome;
}

// The first identifier of `ids` that a recipient of the file holds, with that recipient: read
// inside the write transaction, so that no other station can take one meanwhile.
FileStatus firstHeld(RecordFile& komu, const QStringList& ids, QString& id, RecipientKey& holder) {
    // Reads the whole file in position order, 2000 records a page, comparing each trimmed
    // identifier with the set; a recipient without an identifier never matches. With 4,500 records
    // the pages hold 2,000, 2,000 and 500, and the short last page returns NotFound.
    constexpr int kPage = 2000;
    const QSet<QString> wanted(ids.begin(), ids.end());
    Record r(komuLayout());
    std::int64_t after = 0;
    for (;;) {
        std::vector<StoredRecord> rows;
        const FileStatus s = komu.readPositions(after, kPage, rows);
        if (s != FileStatus::Ok)
            return s;
        for (const StoredRecord& row : rows) {
            r.setImage(row.image);
            const QString held = r.text(kom::IDENTIF).trimmed();
            if (!held.isEmpty() && wanted.contains(held)) {
                id = held;
                holder = {r.number(kom::IDOTKOGO), r.number(kom::ID)};
                return FileStatus::Ok;
            }
        }
        if (int(rows.size()) < kPage)
            return FileStatus::NotFound;
        after = rows.back().position;
    }
}

} // namespace

// The index is held by reference, so it must outlive the returned lookup. Identifiers are asked in
// their order, and the first held one wins, with the first of its holders.
HeldLookup heldIn(FindIndex& index) {
    return [&index](const QStringList& ids, QString& held, RecipientKey& holder, QString& error) {
        if (!index.refresh(error))
            return FileStatus::Failed;
        std::vector<RecipientKey> holders;
        for (const QString& id : ids) {
            if (!index.identifierHolders(id, holders, error))
                return FileStatus::Failed;
            if (!holders.empty()) {
                held = id;
                holder = holders.front();
                return FileStatus::Ok;
            }
        }
        return FileStatus::NotFound;
    };
}

Outcome assignIdentifiers(DataFiles& files, const std::vector<RecipientKey>& keys,
                          const QString& first, const HeldLookup& heldLookup) {
    int fault = -1;
    bool refused = false;
    Outcome outcome =
        rewriteAll(files, keys, [&](std::vector<Found>& present, std::vector<Found*>& changed) {
            Record record(komuLayout());
            // Only recipients whose trimmed identifier is empty take one, in key order. With keys
            // A, B, C where B already has one, A gets `first` and C the next.
            for (Found& found : present) {
                record.setImage(found.stored.image);
                if (record.text(kom::IDENTIF).trimmed().isEmpty())
                    changed.push_back(&found);
            }
            const postalid::Range range = postalid::consecutive(first, int(changed.size()));
            fault = range.fault;
            if (!range.error.isEmpty()) {
                refused = true;
                return range.error;
            }
            // Two recipients of one identifier would both be handed in under it.
            QString held;
            RecipientKey holder;
            QString error;
            RecordFile& komu = files.komu().file();
            const FileStatus lookedUp = heldLookup ? heldLookup(range.ids, held, holder, error)
                                                   : firstHeld(komu, range.ids, held, holder);
            // firstHeld leaves `error` unset, so the file's own error text is used instead.
            if (!heldLookup)
                error = komu.errorText();
            switch (lookedUp) {
            case FileStatus::NotFound:
                break;
            case FileStatus::Ok:
                refused = true;
                return QStringLiteral("Идентификатор %1 уже присвоен получателю %2 отправителя "
                                      "%3: ничего не присвоено. Начните с другого.")
                    .arg(held, QString::number(holder.recipient), QString::number(holder.sender));
            // A failed lookup is not a refusal: `refused` stays false, which tells a book that
            // cannot be read apart from a range that is taken.
            default:
                return QStringLiteral("Не удалось проверить, свободны ли идентификаторы: %1")
                    .arg(error);
            }
            for (std::size_t i = 0; i < changed.size(); ++i) {
                record.setImage(changed[i]->stored.image);
                record.setText(kom::IDENTIF, range.ids[qsizetype(i)]);
                changed[i]->stored.image = record.image();
            }
            return QString();
        });
    // `fault` and `refused` are reported only when nothing was written; a written outcome keeps -1
    // and false.
    if (!outcome.written) {
        outcome.fault = fault;
        outcome.refused = refused;
    }
    return outcome;
}

Outcome markSent(DataFiles& files, const std::vector<RecipientKey>& keys, const QDate& date) {
    // Every recipient found is rewritten with the date, even one that already holds it, so
    // `changed` counts them all.
    return rewriteAll(files, keys, [&](std::vector<Found>& present, std::vector<Found*>& changed) {
        Record record(komuLayout());
        for (Found& found : present) {
            record.setImage(found.stored.image);
            record.setNumber(kom::D_OTP, daynumber::fromDate(date));
            found.stored.image = record.image();
            changed.push_back(&found);
        }
        return QString();
    });
}

} // namespace tarvi::batchwrite
