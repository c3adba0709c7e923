/*
 * Turns a list of recipient keys into the rows a batch window shows. findRecipient walks KOM:K2
 * from the recipient's number, two records a page, until it meets the key's sender or another
 * number. readBatchRows opens the recipients' and senders' files and looks each key up that way.
 * It reads a sender's name only when the sender differs from the previous key's. Keys no longer
 * found go into `missing`, and a read failure ends with no rows and an error.
 */
#include "book/BatchRows.h"

#include "printing/DigitRule.h"
#include "printing/MailingList.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QStringList>

namespace tarvi {

FileStatus findRecipient(RecordFile& komu, const RecipientKey& key,
                         std::optional<StoredRecord>& out) {
    // Few records share a recipient number: small pages read none beyond them.
    constexpr int kPage = 2;
    Record record(komuLayout());
    std::optional<KeyPoint> from = KeyPoint{key.recipient, 0};
    for (;;) {
        std::vector<StoredRecord> page;
        const FileStatus s = komu.readKey(keys::KOM_K2, from, Direction::Forward, kPage, page);
        // NotFound means no record lies at or past the starting point, so the recipient is absent;
        // that is not a failure.
        if (s == FileStatus::NotFound)
            return FileStatus::Ok;
        if (s != FileStatus::Ok)
            return s;
        for (StoredRecord& row : page) {
            record.setImage(row.image);
            // Reading forward, the first record with another number means every record of this
            // number has been passed.
            if (record.number(kom::ID) != key.recipient)
                return FileStatus::Ok;
            if (record.number(kom::IDOTKOGO) == key.sender) {
                out = std::move(row);
                return FileStatus::Ok;
            }
        }
        // A short page ends the file. Take recipient 7, held by senders 3 and 5, looked up for
        // sender 9: the first page holds both and neither matches. Because the page is full,
        // reading goes on from the second one's position and stops at the next other number.
        if (int(page.size()) < kPage)
            return FileStatus::Ok;
        from = KeyPoint{key.recipient, page.back().position};
    }
}

std::vector<BatchRow> readBatchRows(DataFiles& files, const std::vector<RecipientKey>& keys,
                                    std::vector<RecipientKey>& missing, QString& error) {
    std::vector<BatchRow> rows;
    FileAccess& komu = files.komu();
    FileAccess& otkogo = files.otkogo();
    komu.open();
    otkogo.open();
    if (!komu.openNow() || !otkogo.openNow()) {
        error = !komu.errorText().isEmpty() ? komu.errorText() : otkogo.errorText();
        komu.close();
        otkogo.close();
        return rows;
    }
    Record recipient(komuLayout());
    Record sender(otkogoLayout());
    // -1 forces a read for the first key. A sender that cannot be read leaves its name empty and
    // is not fetched again for the following keys of that sender.
    std::int64_t senderRead = -1;
    QString senderName;
    for (const RecipientKey& key : keys) {
        std::optional<StoredRecord> stored;
        if (findRecipient(komu.file(), key, stored) != FileStatus::Ok) {
            error = komu.file().errorText();
            // Rows already built are dropped and the loop stops; `missing` keeps what it gathered
            // before the failure.
            rows.clear();
            break;
        }
        if (!stored) {
            missing.push_back(key);
            continue;
        }
        if (key.sender != senderRead) {
            StoredRecord found;
            senderRead = key.sender;
            senderName.clear();
            if (otkogo.file().fetch(keys::OTK_K1, key.sender, found) == FileStatus::Ok &&
                sender.setImage(found.image))
                senderName = joinedTexts(sender, {&otk::OTKOGO1});
        }
        recipient.setImage(stored->image);
        // The refusal and warning for the item come from its kind, category, index and trimmed
        // identifier, and are copied into the row.
        const mailinglist::ItemCheck check = mailinglist::checkItem(
            int(recipient.number(kom::VID)), int(recipient.number(kom::KAKOE)),
            recipient.number(kom::INDEX2), recipient.text(kom::IDENTIF).trimmed());
        rows.push_back(
            {key, senderName, joinedName(recipient, {&kom::KOMU1, &kom::KOMU2}),
             indexText(recipient.number(kom::INDEX2)),
             joinedTexts(recipient, {&kom::KUDA1, &kom::KUDA2, &kom::KUDA3, &kom::KUDA4}),
             mailinglist::kindAndCategory(int(recipient.number(kom::VID)),
                                          int(recipient.number(kom::KAKOE))),
             recipient.text(kom::IDENTIF).trimmed(), check.refusal, check.warning});
    }
    komu.close();
    otkogo.close();
    return rows;
}

} // namespace tarvi
