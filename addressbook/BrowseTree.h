#pragma once

#include "addressbook/TreeRows.h"
#include "book/TreeReader.h"
#include "ui/ProcedureWindow.h"
#include "ui/ToolbarButtons.h"
#include "ui/context/Context.h"

#include <memory>

class QLineEdit;
class QTreeView;

namespace tarvi {

class BookChanges;
class ListFormCall;
struct FormCallSteps;
class Workspace;

// BROWSETREE: the whole address book as a tree (the root, the senders, under each expanded
// sender its recipients). Senders and recipients are added, changed and deleted here through
// their forms, senders expanded and contracted, and the tree walked with the frame's movement
// buttons. The tree is read again after every change made here and whenever the window is
// activated, keeping expanded what was expanded and selecting the row worked on.
class BrowseTree : public ProcedureWindow {
    Q_OBJECT
  public:
    BrowseTree(std::unique_ptr<Context> context, Workspace& workspace, QWidget* parent = nullptr);
    ~BrowseTree() override;

    QTreeView* tree() const { return m_view; }
    TreeRows* rows() const { return m_rows; }
    const ExpandedSet& expandedSet() const { return m_expanded; }

    // The actions of the buttons, the menu and the keys, as the tests reach them.
    void addRecord();
    void changeRecord();
    void deleteRecord();
    void expandAll();
    void contractAll();
    // Expands a row; the number of rows it put in.
    int expandRow(const QModelIndex& index);
    void contractRow(const QModelIndex& index);
    // A movement button of the frame's toolbar.
    void navigate(int button);
    void rebuild();
    void chooseDate();
    void chooseFont();

  protected:
    void firstShowing() override;
    void firstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Form { Sender, Recipient };
    struct Noted {
        int level = 0; // 0: nothing noted
        std::int64_t position = 0;
    };

    bool readTree(bool expandEverything);
    void showExpansion();
    QModelIndex current() const;
    // Marking recipients for the batch: Space and Ctrl+click one, Shift+click a range, the
    // menu all of a sender's.
    void toggleMark(const QModelIndex& index);
    void markRange(const QModelIndex& index);
    void markAllOfSender();
    void select(const QModelIndex& index);
    QModelIndex find(const Noted& noted) const;
    Noted noteOf(const QModelIndex& index) const;
    // Searches forward or backward for the next row of `level`, expanding shallower rows.
    void search(int level, bool forward);
    // Help, and the movement buttons as the tree's own moves.
    std::vector<ToolbarRow> toolbarRows();
    // How the tree calls the form of the highlighted row, and the record it puts in hand
    // first: for an insert a blank sender under the root or a blank recipient of the
    // highlighted sender; otherwise the highlighted sender or recipient (the root has none).
    FormCallSteps formSteps();
    std::optional<Form> prepareRecord(Request action);
    void rowTouched();
    void updatePrintTarget();
    void applySharedFont();
    void showMenu(const QPoint& at);
    void closeWindow();
    // The window was activated: the tree is read again, keeping the selected row.
    void activated();
    // Reads the tree again after another window or station changed a file, keeping the
    // selected row selected and the rows in view where they stood; false when the selected
    // record went. The print target moves only if it was this tree's.
    bool followChanges();

    Workspace& m_workspace;
    TreeReader m_reader;
    // The files' change counters when the tree was last read.
    std::optional<TreeReader::ChangeStamp> m_readAt;
    TreeRows* m_rows;
    QTreeView* m_view;
    QLineEdit* m_date;
    ExpandedSet m_expanded;
    Noted m_noted;
    std::unique_ptr<ListFormCall> m_formCall;
    std::shared_ptr<BookChanges> m_changes;
    Form m_calledForm = Form::Sender;
    bool m_showingExpansion = false;
    bool m_opening = false;
    bool m_following = false;
    bool m_filesOpen = false;
    int m_markAnchor = -1; // the place of the row last marked, where Shift+click starts
};

} // namespace tarvi
