#include "addressbook/TreeRows.h"

#include "printing/FontResolution.h"
#include "ui/Icons.h"

#include <utility>

namespace tarvi {

TreeRows::TreeRows(QObject* parent)
    : QAbstractItemModel(parent), m_icons{icons::named(QStringLiteral("73.ico")),
                                          icons::named(QStringLiteral("adr1.ico")),
                                          icons::named(QStringLiteral("icon.ico"))},
      m_markIcon(icons::checkMark(16)) {}

void TreeRows::setMarked(std::function<bool(const RecipientKey&)> marked) {
    m_marked = std::move(marked);
    marksChanged();
}

void TreeRows::marksChanged() {
    for (int s = 0; s < senderCount(); ++s)
        if (const int n = recipientCount(s); n > 0)
            emit dataChanged(recipientIndex(s, 0), recipientIndex(s, n - 1), {Qt::DecorationRole});
}

void TreeRows::reset(TreeRow root, std::vector<SenderRows> senders) {
    beginResetModel();
    m_root = std::move(root);
    m_senders = std::move(senders);
    m_rowsHeld = 1 + m_senders.size();
    for (const SenderRows& s : m_senders)
        m_rowsHeld += s.recipients.size();
    endResetModel();
}

void TreeRows::setRecipients(int sender, std::vector<TreeRow> recipients) {
    SenderRows& s = m_senders[std::size_t(sender)];
    const QModelIndex parent = senderIndex(sender);
    if (!s.recipients.empty()) {
        beginRemoveRows(parent, 0, int(s.recipients.size()) - 1);
        m_rowsHeld -= s.recipients.size();
        s.recipients.clear();
        endRemoveRows();
    }
    if (recipients.empty())
        return;
    beginInsertRows(parent, 0, int(recipients.size()) - 1);
    m_rowsHeld += recipients.size();
    s.recipients = std::move(recipients);
    endInsertRows();
}

void TreeRows::setRow(const QModelIndex& index, const TreeRow& row) {
    rowAt(index) = row;
    emit dataChanged(index, index);
}

TreeRow& TreeRows::rowAt(const QModelIndex& index) {
    return const_cast<TreeRow&>(std::as_const(*this).row(index));
}

const TreeRow& TreeRows::row(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    if (id == kRootId)
        return m_root;
    if (id == kSenderId)
        return m_senders[std::size_t(index.row())].row;
    return m_senders[id - kRecipientBase].recipients[std::size_t(index.row())];
}

QModelIndex TreeRows::rootIndex() const {
    return createIndex(0, 0, kRootId);
}

QModelIndex TreeRows::senderIndex(int sender) const {
    return createIndex(sender, 0, kSenderId);
}

QModelIndex TreeRows::recipientIndex(int sender, int recipient) const {
    return createIndex(recipient, 0, kRecipientBase + quintptr(sender));
}

int TreeRows::senderOf(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    if (id == kRootId)
        return -1;
    return id == kSenderId ? index.row() : int(id - kRecipientBase);
}

QModelIndex TreeRows::following(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    if (id == kRootId)
        return m_senders.empty() ? QModelIndex() : senderIndex(0);
    const int sender = senderOf(index);
    if (id == kSenderId && recipientCount(sender) > 0)
        return recipientIndex(sender, 0);
    if (id != kSenderId && index.row() + 1 < recipientCount(sender))
        return recipientIndex(sender, index.row() + 1);
    return sender + 1 < senderCount() ? senderIndex(sender + 1) : QModelIndex();
}

QModelIndex TreeRows::preceding(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    if (id == kRootId)
        return {};
    const int sender = senderOf(index);
    if (id != kSenderId)
        return index.row() > 0 ? recipientIndex(sender, index.row() - 1) : senderIndex(sender);
    if (sender == 0)
        return rootIndex();
    const int above = recipientCount(sender - 1);
    return above > 0 ? recipientIndex(sender - 1, above - 1) : senderIndex(sender - 1);
}

int TreeRows::placeOf(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    if (id == kRootId)
        return 0;
    const int sender = senderOf(index);
    int place = 1;
    for (int s = 0; s < sender; ++s)
        place += 1 + recipientCount(s);
    return id == kSenderId ? place : place + 1 + index.row();
}

QModelIndex TreeRows::atPlace(int place) const {
    if (place <= 0)
        return rootIndex();
    --place;
    for (int s = 0; s < senderCount(); ++s) {
        if (place == 0)
            return senderIndex(s);
        if (place <= recipientCount(s))
            return recipientIndex(s, place - 1);
        place -= 1 + recipientCount(s);
    }
    return {};
}

QModelIndex TreeRows::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return rootIndex();
    if (parent.internalId() == kRootId)
        return senderIndex(row);
    return recipientIndex(parent.row(), row);
}

QModelIndex TreeRows::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kRootId)
        return {};
    if (child.internalId() == kSenderId)
        return rootIndex();
    return senderIndex(int(child.internalId() - kRecipientBase));
}

int TreeRows::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return 1;
    if (parent.column() > 0)
        return 0;
    switch (parent.internalId()) {
    case kRootId:
        return senderCount();
    case kSenderId:
        return recipientCount(parent.row());
    default:
        return 0;
    }
}

int TreeRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() && parent.internalId() >= kRecipientBase ? 0 : 1;
}

bool TreeRows::hasChildren(const QModelIndex& parent) const {
    if (parent.isValid() && parent.internalId() == kSenderId && parent.column() == 0)
        return recipientCount(parent.row()) > 0 || row(parent).level < 0;
    return rowCount(parent) > 0;
}

QVariant TreeRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const TreeRow& r = row(index);
    switch (role) {
    case Qt::DisplayRole:
        return r.display.left(kShownCharacters);
    case Qt::DecorationRole:
        if (r.icon == TreeRow::Recipient && m_marked && m_marked(r.key))
            return m_markIcon;
        return m_icons[r.icon - TreeRow::Root];
    case Qt::ForegroundRole:
        return r.normalFg < 0 ? QVariant() : QVariant(fonts::toQColor(r.normalFg));
    default:
        return {};
    }
}

} // namespace tarvi
