#pragma once

#include "ui/KeyedListModel.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <optional>

class QMenu;
class QTableView;

namespace tarvi {

class Reporter;

// What a browse says about one of its lists.
struct ListDescription {
    QString name; // the control's name, e.g. "?BROWSE:1"
    QRect rect;   // in dialog units
    int key = 0;  // the key of the file the list walks
    std::vector<ListColumn> columns;
    QColor background;
    QString statusTip;
    int rowHeight = 13;                       // in dialog units
    bool offersInsert = true;                 // the Insert key and menu item ask for an add
    QColor highlight = QColor(238, 238, 255); // behind the highlighted row
};

// One list of a browse: the file's records in the order of a key, read a page at a time, and
// what every list of the program does with them: the highlighted record held in the file's
// buffer, re-reading that keeps the highlight, the one-character locator, the movement keys
// and toolbar buttons, the keys and right-click menu that ask for an add, a change or a
// delete, and the check that the highlighted record is still as shown.
class RecordList : public QObject {
    Q_OBJECT
  public:
    RecordList(QWidget& window, FileAccess& file, ListDescription description);

    QTableView* view() const { return m_view; }
    KeyedListModel* model() const { return m_model; }
    FileAccess& file() const { return m_file; }
    bool isEmpty() const;
    // The highlighted record as the list read it, or nullptr when the list is empty.
    const StoredRecord* highlightedRow() const;

    // Limits the list to key values from `low` to `high`, highlighting the first row.
    void setRange(std::int64_t low, std::int64_t high);
    // Reads the list again and highlights the record at `position` when it is still there
    // (position 0: the record highlighted now), else the row that was highlighted.
    void reload(std::int64_t position = 0);
    // Reads the list from the first row whose key value is at least `value`.
    void reloadFromValue(std::int64_t value);
    // Shows what another window or station changed in the file: the rows on screen are read
    // again without moving them, and the same record stays highlighted; when it went, the one
    // that followed it (or, at the end, the one before) is highlighted instead, and the answer
    // is false. highlighted() is emitted only when the highlighted record is another one or
    // changed.
    bool follow();
    void selectRow(int row);
    // The toolbar's movement buttons; false when the list is empty.
    bool move(int button);
    // Highlights the next row whose key value starts with `character`.
    void locate(const QString& character);
    // Reads the highlighted record again. When another station changed or deleted it
    // meanwhile, message 9 is shown, the list is read again, and the answer is false.
    bool rereadHighlighted(Reporter& reporter);

  signals:
    // The highlighted record is in the file's buffer (the buffer is blank when the list is
    // empty).
    void highlighted();
    // The list was clicked, given a key or the focus.
    void touched();
    void insertRequested();
    void changeRequested();
    void deleteRequested();
    // The right-click menu, with Insert, Change and Delete, before it pops up: a browse adds
    // its own items.
    void menuAboutToShow(QMenu& menu);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void holdHighlighted();
    void showMenu(const QPoint& at);
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // The row to highlight in place of a record that went: the first after `gone` in the
    // list's order, else the last.
    int neighbourOf(const KeyPoint& gone) const;
    // The number the file gave the record (its automatically numbered key), which no other
    // record holds.
    std::optional<std::int64_t> numberOf(const StoredRecord& stored) const;

    FileAccess& m_file;
    ListDescription m_description;
    KeyedListModel* m_model;
    QTableView* m_view;
    // Set while following puts back the record that was highlighted, unchanged.
    bool m_quiet = false;
};

} // namespace tarvi
