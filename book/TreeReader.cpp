#include "book/TreeReader.h"

#include "storage/DataFiles.h"
#include "storage/FileAccess.h"
#include "storage/Schema.h"

#include <algorithm>

namespace tarvi {

namespace {
constexpr int kPage = 500;
constexpr int kFirstRecipientPage = 8;
// Sender rows in red 79, green 79, blue 159.
constexpr std::int32_t kSenderColour = 159 * 65536 + 79 * 256 + 79;
} // namespace

TreeRow TreeReader::rootRow() {
    return {.display = QStringLiteral("Отправитель"), .icon = TreeRow::Root, .level = 0};
}

TreeRow TreeReader::senderRow(const Record& sender, std::int64_t position, int level) {
    // One arg() call: a name holding "%1" is shown as it stands, not filled in.
    return {.display = QStringLiteral("%1 [%2]").arg(sender.text(otk::OTKOGO1).trimmed(),
                                                     QString::number(sender.number(otk::ID))),
            .normalFg = kSenderColour,
            .icon = TreeRow::Sender,
            .level = level,
            .position = position,
            .key = {sender.number(otk::ID), 0}};
}

TreeRow TreeReader::recipientRow(const Record& recipient, std::int64_t position) {
    return {.display = QStringLiteral("%1 [%2] [%3]")
                           .arg(recipient.text(kom::KOMU1).trimmed(),
                                QString::number(recipient.number(kom::IDOTKOGO)),
                                QString::number(recipient.number(kom::ID))),
            .icon = TreeRow::Recipient,
            .level = 2,
            .position = position,
            .key = {recipient.number(kom::IDOTKOGO), recipient.number(kom::ID)}};
}

bool TreeReader::failed(FileAccess& file, FileStatus status) {
    if (status == FileStatus::Ok || status == FileStatus::NotFound)
        return false;
    file.report(1);
    return true;
}

bool TreeReader::senders(ExpandedSet& expanded, bool expandAll, std::vector<SenderRows>& out) {
    Record sender(m_otkogo.layout());
    std::optional<KeyPoint> from;
    std::vector<StoredRecord> page;
    do {
        page.clear();
        const FileStatus s = m_otkogo.readPage(keys::OTK_K1, from, Direction::Forward, kPage, page);
        if (failed(m_otkogo, s))
            return false;
        for (const StoredRecord& stored : page) {
            sender.setImage(stored.image);
            const std::int64_t id = sender.number(otk::ID);
            from = KeyPoint{id, stored.position};
            if (expandAll)
                expanded.insert({1, stored.position});
            SenderRows rows{senderRow(sender, stored.position, 1), {}};
            if (expanded.contains({1, stored.position})) {
                rows.row.loaded = true;
                if (!recipients(id, rows.recipients))
                    return false;
            } else {
                bool has = false;
                if (!hasRecipients(id, has))
                    return false;
                if (has)
                    rows.row.level = -1;
            }
            out.push_back(std::move(rows));
        }
    } while (int(page.size()) == kPage);
    return true;
}

bool TreeReader::hasRecipients(std::int64_t sender, bool& has) {
    std::vector<StoredRecord> first;
    const FileStatus s =
        m_komu.readPage(keys::KOM_K1, KeyPoint{sender, 0}, Direction::Forward, 1, first);
    if (failed(m_komu, s))
        return false;
    Record r(m_komu.layout());
    has = !first.empty() && r.setImage(first.front().image) && r.number(kom::IDOTKOGO) == sender;
    return true;
}

bool TreeReader::recipients(std::int64_t sender, std::vector<TreeRow>& out) {
    Record recipient(m_komu.layout());
    KeyPoint from{sender, 0};
    std::vector<StoredRecord> page;
    // Pages grow from a few rows, so that a sender with three recipients does not read (and
    // decrypt) a full page of the next senders' ones.
    int limit = kFirstRecipientPage;
    do {
        limit = std::min(limit * 2, kPage);
        page.clear();
        const FileStatus s = m_komu.readPage(keys::KOM_K1, from, Direction::Forward, limit, page);
        if (failed(m_komu, s))
            return false;
        for (const StoredRecord& stored : page) {
            recipient.setImage(stored.image);
            if (recipient.number(kom::IDOTKOGO) != sender)
                return true;
            out.push_back(recipientRow(recipient, stored.position));
            from = KeyPoint{sender, stored.position};
        }
    } while (int(page.size()) == limit);
    return true;
}

std::optional<TreeReader::ChangeStamp> TreeReader::changeStamp() {
    ChangeStamp stamp;
    if (m_otkogo.changeCount(stamp.first) != FileStatus::Ok ||
        m_komu.changeCount(stamp.second) != FileStatus::Ok)
        return std::nullopt;
    return stamp;
}

} // namespace tarvi
