#pragma once

#include "book/TreeRow.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvi {

// The rows of the tree as one model: the root, under it the senders, under each expanded
// sender its recipients. A contracted sender that has recipients holds none of them but says
// it has children, so the view draws its expand mark. Rows are shown through a picture of
// 50 characters.
class TreeRows : public QAbstractItemModel {
    Q_OBJECT
  public:
    static constexpr int kShownCharacters = 50;

    explicit TreeRows(QObject* parent = nullptr);

    // Replaces every row.
    void reset(TreeRow root, std::vector<SenderRows> senders);
    // Puts a sender's recipients under it, or takes them away (an empty list).
    void setRecipients(int sender, std::vector<TreeRow> recipients);
    // Changes what a row shows and its state, keeping its children.
    void setRow(const QModelIndex& index, const TreeRow& row);

    const TreeRow& row(const QModelIndex& index) const;
    QModelIndex rootIndex() const;
    int senderCount() const { return int(m_senders.size()); }
    int recipientCount(int sender) const {
        return int(m_senders[std::size_t(sender)].recipients.size());
    }
    QModelIndex senderIndex(int sender) const;
    QModelIndex recipientIndex(int sender, int recipient) const;
    // The sender a sender or recipient row belongs to; -1 for the root.
    int senderOf(const QModelIndex& index) const;
    // Rows held, the root included.
    std::size_t rowsHeld() const { return m_rowsHeld; }

    // The rows in the order the list shows them, contracted senders' recipients left out:
    // the row after, the row before (invalid at the ends), and a row's place in that order.
    QModelIndex following(const QModelIndex& index) const;
    QModelIndex preceding(const QModelIndex& index) const;
    int placeOf(const QModelIndex& index) const;
    QModelIndex atPlace(int place) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Which recipients show the check mark of the batch in place of their icon, asked anew
    // whenever marksChanged() is called.
    void setMarked(std::function<bool(const RecipientKey&)> marked);
    void marksChanged();

  private:
    TreeRow& rowAt(const QModelIndex& index);

    // An index's internal id: 0 the root, 1 a sender, 2 + n a recipient of sender n.
    static constexpr quintptr kRootId = 0, kSenderId = 1, kRecipientBase = 2;

    QIcon m_icons[3];
    QIcon m_markIcon;
    std::function<bool(const RecipientKey&)> m_marked;
    TreeRow m_root;
    std::vector<SenderRows> m_senders;
    std::size_t m_rowsHeld = 0;
};

} // namespace tarvi
