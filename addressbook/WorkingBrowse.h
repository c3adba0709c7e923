#pragma once

#include "storage/Schema.h"
#include "ui/ProcedureWindow.h"
#include "ui/RecordList.h"
#include "ui/ToolbarButtons.h"

#include <memory>

class QLineEdit;
class QScrollBar;
class QTableView;

namespace tarvi {

class BookChanges;
class ListFormCall;
struct FormCallSteps;
class Workspace;

// What one working browse says about itself; everything else the two working browses share.
struct WorkingBrowseDescription {
    QString procedure; // the window's name: "BROWSEOTKOGO1"
    QString section;   // where the settings file keeps its placement
    QSize design;      // in dialog units
    // The sender list's rectangle takes in, along its right edge, the list's own scroll bar.
    ListDescription senders;
    ListDescription recipients;
    // The buttons, captions, pictures and ?TECDATA, under the names both browses give them.
    std::vector<ControlSpec> controls;
    // When first shown, the stored list font is applied before the window goes to 5, 5
    // rather than after.
    bool fontBeforeMove = false;
};

// A working browse of senders and recipients: senders on the left, the highlighted sender's
// recipients beside them; from here records are added, changed and deleted through the forms,
// envelopes and both sides of form 119 are printed for the highlighted recipient, the lists'
// font is chosen and a date picked.
class WorkingBrowse : public ProcedureWindow {
    Q_OBJECT
  public:
    ~WorkingBrowse() override;

    QTableView* senderList() const { return m_senders; }
    QTableView* recipientList() const { return m_recipients; }
    KeyedListModel* senderModel() const { return m_senderModel; }
    // The sender list's scroll bar: its thumb stands for the highlighted sender's number
    // between the lowest and the highest.
    QScrollBar* senderThumb() const { return m_senderThumb; }
    KeyedListModel* recipientModel() const { return m_recipientModel; }

    // The number of the highlighted sender; 0 when the list is empty.
    std::int64_t highlightedSender() const;
    // Recipients were added to `sender` from elsewhere: the lists are read again with that
    // sender highlighted, so that its new recipients show.
    void showRecipientsOf(std::int64_t sender);

    // The recipient list's columns, the same in both browses.
    static std::vector<ListColumn> recipientColumns();

    // The actions of the buttons, as the tests and the toolbar reach them.
    void addRecord(QTableView* list);
    void changeRecord(QTableView* list);
    void deleteRecord(QTableView* list);
    void printEnvelope();
    void printNotification(bool front);
    void chooseDate();
    void chooseListFont();
    // Highlights the sender at `senderPosition` and, unless 0, its recipient at
    // `recipientPosition`, which then prints: what the find window shows.
    void showFound(std::int64_t senderPosition, std::int64_t recipientPosition);

  protected:
    WorkingBrowse(std::unique_ptr<Context> context, Workspace& workspace,
                  const WorkingBrowseDescription& description, QWidget* parent);
    // Reads the lists and highlights the first sender. Concrete browses call it at the end of
    // their constructor, once everything that shows the highlighted records is built.
    void begin();

    // The buffers hold the highlighted records again, or what an action has just read again.
    virtual void redisplay() {}
    // ID1 and ID2 have just been set from the recipient list.
    virtual void printTargetSet() {}

    void firstShowing() override;
    void firstShown() override;

  private:
    void senderHighlighted();
    void recipientHighlighted();
    void updatePrintTarget();
    void activated();
    void updateButtons();
    void updateSenderThumb();
    void senderThumbAction(int action);
    bool rereadHighlighted();
    // The record toolbar acts on the list touched last.
    std::vector<ToolbarRow> toolbarRows();
    // How either list calls its form, and the record it puts in hand first.
    FormCallSteps formSteps(QTableView* view);
    bool prepareRecord(QTableView* list, Request action);
    ListFormCall& formCallOf(QTableView* view);
    bool move(QTableView* list, int button);
    void applyListFont(const StoredFont& font);
    void applyStoredListFont();
    // The current layout's list font into the font globals.
    void readStoredListFont();
    RecordList* listOf(QTableView* view) const;
    // Shows what another window or station changed in a list's file; false when its
    // highlighted record went. The print target moves only if it was this browse's.
    bool followChanges(RecordList& list);

    Workspace& m_workspace;
    std::shared_ptr<BookChanges> m_changes;
    bool m_fontBeforeMove;
    RecordList* m_senderList;
    RecordList* m_recipientList;
    KeyedListModel* m_senderModel;
    KeyedListModel* m_recipientModel;
    QTableView* m_senders;
    QTableView* m_recipients;
    QTableView* m_lastList;
    std::unique_ptr<ListFormCall> m_senderCall;
    std::unique_ptr<ListFormCall> m_recipientCall;
    QLineEdit* m_tecData = nullptr;
    QScrollBar* m_senderThumb = nullptr;
    std::int64_t m_recipientsOf = -1; // the sender whose recipients the list shows
    bool m_filesOpen = false;
    bool m_following = false;
};

} // namespace tarvi
