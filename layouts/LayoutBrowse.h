#pragma once

#include "ui/ProcedureWindow.h"
#include "ui/ToolbarButtons.h"

#include <memory>

class QPushButton;
class QTableView;

namespace tarvi {

class BookChanges;
class ListFormCall;
struct FormCallSteps;
class RecordList;
class Workspace;

// BROWSELAST: the print layouts in the order they stand in the file, to be changed or deleted
// in the layout form. No layout is added here: the first in number order is the one every
// window and report prints with, and a clerk makes another current by renumbering it.
class LayoutBrowse : public ProcedureWindow {
    Q_OBJECT
  public:
    LayoutBrowse(std::unique_ptr<Context> context, Workspace& workspace, QWidget* parent = nullptr);
    ~LayoutBrowse() override;

    RecordList* list() const { return m_list; }
    void changeLayout();
    void deleteLayout();

  protected:
    void firstShown() override;

  private:
    std::vector<ToolbarRow> toolbarRows();
    // How the list calls the layout form: on the highlighted layout read again.
    FormCallSteps formSteps();
    void updateButtons();

    Workspace& m_workspace;
    RecordList* m_list = nullptr;
    std::unique_ptr<ListFormCall> m_formCall;
    std::shared_ptr<BookChanges> m_changes;
    bool m_fileOpen = false;
};

} // namespace tarvi
