#pragma once

#include "RecordList.h"
#include "Schema.h"
#include "ProcedureWindow.h"
#include "ToolbarButtons.h"

#include <QHash>
#include <QPointer>

class QLineEdit;
class QScrollBar;
class QTableView;
class QToolButton;
class Workspace;

// BROWSEOTKOGO1: senders on the left, the highlighted sender's recipients on the right; from
// here records are added, changed and deleted through the forms, and envelopes and both sides
// of form 119 are printed for the highlighted recipient.
class SenderRecipientBrowse : public ProcedureWindow, public ToolbarClient {
    Q_OBJECT
public:
    SenderRecipientBrowse(std::unique_ptr<Context> context, Workspace& workspace,
                          QWidget* parent = nullptr);
    ~SenderRecipientBrowse() override;

    QTableView* senderList() const { return m_senders; }
    QTableView* recipientList() const { return m_recipients; }
    KeyedListModel* senderModel() const { return m_senderModel; }
    // The sender list's scroll bar: its thumb stands for the highlighted sender's number
    // between the lowest and the highest.
    QScrollBar* senderThumb() const { return m_senderThumb; }
    KeyedListModel* recipientModel() const { return m_recipientModel; }

    bool toolbarButtonEnabled(int button) const override;

    // The actions of the buttons, as the tests and the toolbar reach them.
    void addRecord(QTableView* list);
    void changeRecord(QTableView* list);
    void deleteRecord(QTableView* list);
    void printEnvelope();
    void printNotification(bool front);
    void chooseDate();
    void chooseListFont();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class List { Senders, Recipients };
    void senderHighlighted();
    void recipientHighlighted();
    void updatePrintTarget();
    void updateButtons();
    void updateSenderThumb();
    void senderThumbAction(int action);
    bool rereadHighlighted();
    void callForm(List list, int request);
    void formReturned(List list, int request, int response, std::int64_t addedPosition);
    bool move(QTableView* list, int button);
    void applyListFont(const StoredFont& font);
    void applyStoredListFont();
    // The current layout's list font into the font globals.
    void readStoredListFont();
    RecordList* listOf(QTableView* view) const;

    Workspace& m_workspace;
    RecordList* m_senderList;
    RecordList* m_recipientList;
    KeyedListModel* m_senderModel;
    KeyedListModel* m_recipientModel;
    QTableView* m_senders;
    QTableView* m_recipients;
    QTableView* m_lastList;
    QLineEdit* m_tecData = nullptr;
    QScrollBar* m_senderThumb = nullptr;
    std::int64_t m_recipientsOf = -1; // the sender whose recipients the list shows
    bool m_shownOnce = false;
    bool m_filesOpen = false;
};
