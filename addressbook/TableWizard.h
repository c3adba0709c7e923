#pragma once

#include "addressbook/TableWizardState.h"
#include "book/TableLoad.h"
#include "storage/RecipientKey.h"
#include "ui/ProcedureWindow.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <memory>

class QWizard;

namespace tarvi {

class TableLoadPage;
class Workspace;

// The wizard that loads recipients from a spreadsheet: the file, how it is read (with the
// first rows shown), the mapping of its columns, the sender (the one highlighted in the last
// working browse, or another), the checks row by row, then the load in one transaction with a
// progress window and Cancel. The working browses then show the new recipients.
class TableWizard : public ProcedureWindow {
    Q_OBJECT
  public:
    TableWizard(std::unique_ptr<Context> context, Workspace& workspace);
    ~TableWizard() override;

    QWizard* wizard() const { return m_wizard; }
    // The progress window of a load under way, or nullptr.
    QProgressDialog* progressWindow() const { return m_progress; }

    enum Page { FilePage, FormatPage, MappingPage, SenderPage, CheckPage, LoadPage };

  private:
    void startLoad();
    void tick();
    void cancelLoad();
    void finishLoad(const QString& result);

    Workspace& m_workspace;
    TableWizardState m_state;
    QWizard* m_wizard;
    TableLoadPage* m_loadPage;
    std::vector<RecipientKey> m_loaded; // the recipients the last load wrote
    std::unique_ptr<tableload::Write> m_write;
    QTimer m_timer;
    QPointer<QProgressDialog> m_progress;
    QPointer<QMdiSubWindow> m_progressFrame;
};

} // namespace tarvi
