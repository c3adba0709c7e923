#pragma once

#include "book/BatchRows.h"
#include "book/BatchWrite.h"
#include "printing/BatchPrint.h"
#include "printing/MailingList.h"
#include "ui/ProcedureWindow.h"

#include <QDate>
#include <memory>
#include <vector>

class QLabel;
class QTableWidget;

namespace tarvi {

class BookChanges;
class BookIndex;
class Workspace;

// "Партия почтовых отправлений": the recipients marked for a batch of registered letters, by sender
// in recipient-number order, with what its pieces and its list of form 103 print; the pieces
// printed over the whole batch in one run each, identifiers given from a range of labels, and
// the batch marked as sent.
class BatchWindow : public ProcedureWindow {
    Q_OBJECT
  public:
    BatchWindow(std::unique_ptr<Context> context, Workspace& workspace, QWidget* parent = nullptr);

    // Reads the marked recipients again; those gone meanwhile leave the batch with a note.
    void refresh();
    // Prints one piece of every recipient of the batch into one preview.
    void printPieces(batchprint::Report piece);
    // Prints the batch's lists of form 103, numbered from `number`, dated `date`.
    // Lists numbered on from `number`, or, at 0, each sender's from the book's last one.
    void printLists(int number, const QDate& date, const mailinglist::Choices& choices);
    // Gives the recipients without one consecutive identifiers from `first` on; a batch
    // given any is unprinted again.
    batchwrite::Outcome assignIdentifiers(const QString& first);
    // Sets the date sent of every recipient to the list's date and empties the batch.
    QString markSent();

    const std::vector<BatchRow>& rows() const { return m_rows; }
    QString note() const;

  private:
    // Reads the batch again after another window or station changed the book, keeping the
    // chosen row chosen; false when its recipient went.
    bool followChanges();
    void askLists();
    // The number after the last list the batch's first sender handed in on `date`.
    int nextListNumber(const QDate& date);
    void askIdentifiers();
    // Asks once, naming how many letters and the date, before marking the batch as sent.
    void askSent();
    // The date of the lists printed last, or today.
    QDate sentDate() const;
    void removeChosen();
    void noteMissing(const std::vector<RecipientKey>& missing);
    void runFinished(bool printed, const std::vector<RecipientKey>& missing);
    void updateButtons();
    // Who the batch is for, in the names proposed for its PDFs: "ООО Ромашка, 3 письма".
    QString batchNamed() const;
    // A context for a print run of its own, so that the window may close while it runs.
    std::unique_ptr<Context> runContext() const;

    Workspace& m_workspace;
    QTableWidget* m_list;
    QLabel* m_count;
    QLabel* m_note;
    std::vector<BatchRow> m_rows;
    QDate m_listDate; // of the lists printed last; the date the batch is sent
    bool m_running = false;
    std::shared_ptr<BookChanges> m_changes;
    std::shared_ptr<BookIndex> m_index; // where the identifiers held are looked up
};

} // namespace tarvi
