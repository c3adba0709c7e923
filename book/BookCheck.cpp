/*
 * Checks every record of the book's files inside one read transaction and turns each doubtful
 * record into a BookFinding. run() opens the files that exist and joins each later one to the
 * first found, so that one transaction on that host covers them all. It counts their records for
 * progress, then pages through each file with examine(). Seal nonces, sender numbers and the
 * senders recipients are filed under are gathered during that pass. Broken seals and stray
 * recipients are judged only after every file is read, once the seals are sorted by nonce, and the
 * findings end sorted by file rank, then position.
 */
#include "book/BookCheck.h"

#include "storage/DataFiles.h"
#include "storage/Record.h"
#include "storage/Schema.h"

#include <QtEndian>
#include <algorithm>
#include <unordered_set>

namespace tarvi {

namespace {

// Records asked of examine() at once; a page shorter than this ends that file's loop.
constexpr int kPage = 2000;

// Where a seal was seen: enough of its nonce to tell copies (random, so 8 bytes collide once in
// billions of books) and the record that holds it.
struct SealSeen {
    std::uint64_t nonce = 0;
    int file = 0;
    std::int64_t position = 0;
    // False when the record's verdict was SealBroken; among equal nonces the sort puts opened
    // seals first.
    bool opened = false;
};

// The first 8 bytes, read little-endian, are the key; a nonce shorter than that gets key 0.
std::uint64_t nonceKey(const QByteArray& nonce) {
    return nonce.size() < 8 ? 0 : qFromLittleEndian<quint64>(nonce.constData());
}

// Layouts are told apart by address, so only the objects returned by komuLayout() and
// otkogoLayout() match; any other layout is named as a layout.
QString keyText(const RecordLayout& layout, const std::array<std::int64_t, 2>& keys) {
    if (&layout == &komuLayout())
        return QStringLiteral("recipient %1 of sender %2").arg(keys[1]).arg(keys[0]);
    if (&layout == &otkogoLayout())
        return QStringLiteral("sender %1").arg(keys[0]);
    return QStringLiteral("layout %1").arg(keys[0]);
}

// The keys as the sealed image holds them, as against the ones the record is filed under; a slot
// the layout has no key for stays 0, e.g. a sender's second one.
std::array<std::int64_t, 2> sealedKeys(const RecordLayout& layout, const QByteArray& image) {
    Record record(layout);
    record.setImage(image);
    std::array<std::int64_t, 2> keys{};
    for (int k = 0; k < int(layout.keys.size()); ++k)
        keys[k] = record.number(*layout.keys[k].component);
    return keys;
}

} // namespace

// Findings and the checked count start over with each run.
bool BookCheck::run(const Progress& progress) {
    m_findings.clear();
    m_checked = 0;
    std::vector<FileAccess*> present;
    for (FileAccess* access : {&m_files.otkogo(), &m_files.komu(), &m_files.last()}) {
        const FileStatus there = access->file().exists();
        // A missing file is skipped; a file that exists but is not Ok, or will not open, stops the
        // check.
        if (there == FileStatus::NotFound)
            continue;
        access->open();
        if (there != FileStatus::Ok || !access->openNow()) {
            m_error = QStringLiteral("%1: %2").arg(access->place(), access->errorText());
            return false;
        }
        // Joining each later file to the first present one lets the single read transaction begun
        // on that host cover all of them as one picture.
        if (!present.empty() && access->file().join(present.front()->file()) != FileStatus::Ok) {
            m_error = QStringLiteral("%1: %2").arg(access->place(), access->file().errorText());
            return false;
        }
        present.push_back(access);
    }
    // No file at all is no error: there is nothing to check and no finding.
    if (present.empty())
        return true;
    RecordFile& host = present.front()->file();
    if (host.begin(RecordFile::TransactionKind::Read) != FileStatus::Ok) {
        m_error = QStringLiteral("%1: %2").arg(present.front()->place(), host.errorText());
        return false;
    }
    std::int64_t total = 0;
    for (FileAccess* access : present) {
        std::int64_t n = 0;
        if (access->file().count(n) != FileStatus::Ok) {
            m_error = QStringLiteral("%1: %2").arg(access->place(), access->file().errorText());
            // Every early return after begin() rolls the host's read transaction back.
            host.rollback();
            return false;
        }
        total += n;
    }

    std::vector<SealSeen> seals;
    std::unordered_set<std::int64_t> senders;
    // Recipients by the sender they are filed under, to be matched with the senders once all
    // of those are read.
    std::vector<std::pair<std::int64_t, std::int64_t>> filedSenders;
    // Broken seals wait for the end: a copy is told by the other record that holds its seal.
    struct BrokenSeal {
        std::size_t finding;
        int file;
        std::uint64_t nonce;
    };
    std::vector<BrokenSeal> broken;
    for (int f = 0; f < int(present.size()); ++f) {
        FileAccess& access = *present[f];
        const RecordLayout& layout = access.layout();
        const bool recipients = &layout == &komuLayout();
        // Rank is the BookFinding file number (0 senders, 1 recipients, 2 layouts), unlike f,
        // which indexes the files present.
        const int rank = recipients ? 1 : &layout == &otkogoLayout() ? 0 : 2;
        // Paging goes on after the last position seen, so `after` starts at 0 and follows each
        // record's position.
        std::int64_t after = 0;
        for (;;) {
            std::vector<ExaminedRecord> page;
            if (access.file().examine(after, kPage, page) != FileStatus::Ok) {
                m_error = QStringLiteral("%1: %2").arg(access.place(), access.file().errorText());
                host.rollback();
                return false;
            }
            for (const ExaminedRecord& r : page) {
                // Every nonce is kept with whether its record opened, so that a broken seal can
                // later find the record holding the same seal.
                const bool opened = r.verdict != ExaminedRecord::Verdict::SealBroken;
                if (!r.nonce.isEmpty())
                    seals.push_back({nonceKey(r.nonce), f, r.position, opened});
                switch (r.verdict) {
                case ExaminedRecord::Verdict::Sound:
                    break;
                case ExaminedRecord::Verdict::SealBroken:
                    // The finding's text is written after the pass; its index stays valid because
                    // findings are only appended until then.
                    broken.push_back({m_findings.size(), f, nonceKey(r.nonce)});
                    m_findings.push_back({access.place(), rank, r.position, {}});
                    break;
                case ExaminedRecord::Verdict::WrongSize:
                    m_findings.push_back({access.place(), rank, r.position,
                                          QStringLiteral("holds %1 bytes where a record of this "
                                                         "file has %2")
                                              .arg(r.image.size())
                                              .arg(layout.size)});
                    break;
                case ExaminedRecord::Verdict::KeyMismatch: {
                    const auto sealed = sealedKeys(layout, r.image);
                    // A recipient whose sealed sender differs from the one it is filed under was
                    // moved; any other mismatch, e.g. sender 12 sealed as sender 7, is a
                    // renumbering.
                    const QString moved = recipients && sealed[0] != r.filedKeys[0]
                                              ? QStringLiteral("was moved to another sender")
                                              : QStringLiteral("was renumbered");
                    m_findings.push_back(
                        {access.place(), rank, r.position,
                         QStringLiteral("%1: sealed as %2, filed as %3")
                             .arg(moved, keyText(layout, sealed), keyText(layout, r.filedKeys))});
                    break;
                }
                }
                // A sender is there when a record is filed under its number, sound or not: its
                // recipients are then not strays.
                if (&layout == &otkogoLayout())
                    senders.insert(r.filedKeys[0]);
                // Only sound recipients are matched against the senders, so a record already found
                // wrong is not reported a second time.
                if (recipients && r.verdict == ExaminedRecord::Verdict::Sound)
                    filedSenders.emplace_back(r.position, r.filedKeys[0]);
                after = r.position;
                ++m_checked;
            }
            // The total is max(total, checked), so it never falls below what was done when records
            // were added after the count.
            if (progress)
                progress(m_checked, std::max(total, m_checked));
            // A short or empty page means the file is read to its end; a full page asks again.
            if (int(page.size()) < kPage)
                break;
        }
    }
    // The transaction only read, so it ends by rollback.
    host.rollback();

    // Sorted by nonce and, among equal nonces, records that open first, so the first match found
    // below is an opening record when there is one.
    std::sort(seals.begin(), seals.end(), [](const SealSeen& a, const SealSeen& b) {
        return a.nonce != b.nonce ? a.nonce < b.nonce : a.opened > b.opened;
    });
    for (const BrokenSeal& b : broken) {
        // The record that holds the same seal and opens is the one this was copied from.
        const SealSeen* source = nullptr;
        auto it = std::lower_bound(seals.begin(), seals.end(), b.nonce,
                                   [](const SealSeen& s, std::uint64_t n) { return s.nonce < n; });
        // The broken record's own entry (same file index and position) is skipped; e.g. a broken
        // record at position 40 whose nonce is also held at position 12 of any file reads as a
        // copy of that record.
        for (; it != seals.end() && it->nonce == b.nonce && !source; ++it)
            if (it->file != b.file || it->position != m_findings[b.finding].position)
                source = &*it;
        m_findings[b.finding].what =
            source ? QStringLiteral("does not open: a copy of the record at %1 position %2")
                         .arg(present[source->file]->place(), QString::number(source->position))
                   : QStringLiteral("does not open: altered, or copied in from another book");
    }
    // Recipients filed under a sender number that no senders' record was filed under are strays;
    // the senders set is complete only now.
    for (const auto& [position, sender] : filedSenders)
        if (!senders.count(sender))
            m_findings.push_back(
                {m_files.komu().place(), 1, position,
                 QStringLiteral("is filed under sender %1, which the book does not "
                                "hold")
                     .arg(sender)});
    // Final order is file rank, then position, whatever order the findings were added in.
    std::sort(m_findings.begin(), m_findings.end(), [](const BookFinding& a, const BookFinding& b) {
        return a.file != b.file ? a.file < b.file : a.position < b.position;
    });
    return true;
}

} // namespace tarvi
