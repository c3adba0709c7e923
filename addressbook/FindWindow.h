#pragma once

#include "book/FindIndex.h"
#include "storage/RecipientKey.h"
#include "ui/ProcedureWindow.h"

#include <QHash>
#include <QPointer>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace tarvi {

class BookChanges;
class BookIndex;
class WorkingBrowse;
class Workspace;

// "Найти": one entry, and as the clerk types, the senders and recipients of the whole book
// that hold what is typed, best first. Enter or a double click makes the chosen one the
// highlighted sender and recipient of the working browse the window was called from (or of a
// new one), and so the print target; Escape closes.
class FindWindow : public ProcedureWindow {
    Q_OBJECT
  public:
    // `index`: the search index of the store, shared by every find window of the frame.
    FindWindow(std::unique_ptr<Context> context, Workspace& workspace,
               std::shared_ptr<BookIndex> index, WorkingBrowse* caller, QWidget* parent = nullptr);

    // The browse that Enter shows the match in (none: a new one).
    void setCaller(WorkingBrowse* caller) { m_caller = caller; }
    // The text typed last, selected with the cursor in it, so that typing replaces it.
    void focusTextTyped();
    // Shows the match in row `row` in the calling browse.
    void showMatch(int row);
    // Marks the recipient in row `row` for the batch, or unmarks it (Ctrl+Enter).
    void markMatch(int row);

    static constexpr int kShown = 200; // matches listed, best first

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void search();
    // Searches again after another window or station changed the book, keeping the chosen
    // match chosen and the list where it stood; false when the chosen match went.
    bool followChanges();
    // The check mark of a recipient marked for the batch.
    void showMark(int row);
    // Lists a match in `row`; false when its record no longer holds the text.
    bool fillRow(int row, const FoundRecord& found, const QString& typed,
                 QHash<std::int64_t, QString>& senderNames);

    Workspace& m_workspace;
    QPointer<WorkingBrowse> m_caller;
    std::shared_ptr<BookIndex> m_sharedIndex;
    BookIndex& m_index;
    QLineEdit* m_entry;
    QProgressBar* m_progress;
    QLabel* m_status;
    QTableWidget* m_matches;
    std::vector<FoundRecord> m_found;
    std::vector<RecipientKey> m_keys; // of the rows listed; recipient 0 for a sender
    std::shared_ptr<BookChanges> m_changes;
};

} // namespace tarvi
