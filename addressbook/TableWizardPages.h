#pragma once

#include "addressbook/TableWizardState.h"
#include "book/TableLoad.h"
#include "ui/ControlTable.h"

#include <QTimer>
#include <QWizardPage>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace tarvi {

class DataFiles;

// The pages of the wizard that loads recipients from a table, in their order: the file, how
// it is read, the mapping of its columns, the sender, the checks, the load.

// A page of the wizard. QWizard hides and shows its pages whenever a page says its
// completeness changed; inside a window of the frame, the focus would meanwhile move to
// another window, so a page says it through updateComplete(), which keeps the focus where it
// was.
class TableWizardPage : public QWizardPage {
    Q_OBJECT
  protected:
    void updateComplete();
    // Builds the page's controls from a table; as the page grows from `designDlu`, they keep
    // their proportions.
    void build(std::span<const ControlSpec> table, QSize designDlu);
    template <typename T> T& control(const QString& name) const { return m_controls.get<T>(name); }

  private:
    Controls m_controls;
};

class TableFilePage : public TableWizardPage {
    Q_OBJECT
  public:
    explicit TableFilePage(TableWizardState& state);
    bool isComplete() const override;
    bool validatePage() override;

  private:
    TableWizardState& m_state;
    QLineEdit* m_path;
    QLabel* m_error;
};

class TableFormatPage : public TableWizardPage {
    Q_OBJECT
  public:
    explicit TableFormatPage(TableWizardState& state);
    void initializePage() override;
    bool isComplete() const override;

  private:
    void reopen();
    void showTable();

    TableWizardState& m_state;
    QLabel* m_detected;
    QComboBox* m_encoding;
    QComboBox* m_delimiter;
    QCheckBox* m_headings;
    QTableWidget* m_preview;
};

class TableMappingPage : public TableWizardPage {
    Q_OBJECT
  public:
    explicit TableMappingPage(TableWizardState& state);
    void initializePage() override;
    bool isComplete() const override;

  private:
    TableWizardState& m_state;
    QTableWidget* m_columns;
};

class TableSenderPage : public TableWizardPage {
    Q_OBJECT
  public:
    TableSenderPage(TableWizardState& state, DataFiles& files);
    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;

  private:
    TableWizardState& m_state;
    DataFiles& m_files;
    QTableWidget* m_senders;
    QLabel* m_error;
};

// Checks every row, a number of rows at each turn of the event loop, and lists the flagged
// ones. Going on from here loads the table.
class TableCheckPage : public TableWizardPage {
    Q_OBJECT
  public:
    TableCheckPage(TableWizardState& state, DataFiles& files);
    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;

  private:
    void tick();
    void finish();

    TableWizardState& m_state;
    DataFiles& m_files;
    Record m_sender;
    PrintLayout m_layout;
    std::unique_ptr<tableload::Check> m_check;
    QTimer m_timer;
    bool m_done = false;
    QProgressBar* m_progress;
    QLabel* m_summary;
    QTableWidget* m_flagged;
    QCheckBox* m_skipBad;
};

// Shows how the load went; the window runs the load and tells the page.
class TableLoadPage : public TableWizardPage {
    Q_OBJECT
  public:
    // `start` begins the load when the page is entered; `mark` marks the rows loaded for the
    // batch of registered letters, when the clerk asks.
    TableLoadPage(std::function<void()> start, std::function<void()> mark);
    void initializePage() override;
    bool isComplete() const override { return m_done; }
    // `loaded`: rows were written, which may be marked.
    void showResult(const QString& text, bool loaded);

  private:
    std::function<void()> m_start;
    QLabel* m_result;
    QPushButton* m_mark;
    bool m_done = false;
};

} // namespace tarvi
