#include "addressbook/TableWizard.h"

#include "addressbook/TableWizardPages.h"
#include "addressbook/WorkingBrowse.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <QWizard>

namespace tarvi {

namespace {

constexpr int kRowsPerTick = 500;
constexpr QSize kDesign(480, 308);

// The working browses open in the frame, the one the clerk used last first.
QList<WorkingBrowse*> workingBrowses(QMdiArea& mdi) {
    QList<WorkingBrowse*> browses;
    const QList<QMdiSubWindow*> windows = mdi.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* browse = qobject_cast<WorkingBrowse*>((*it)->widget()))
            browses << browse;
    return browses;
}

} // namespace

TableWizard::TableWizard(std::unique_ptr<Context> context, Workspace& workspace)
    : ProcedureWindow(std::move(context), QStringLiteral("LoadTable"), true),
      m_workspace(workspace), m_wizard(new QWizard(this)),
      m_loadPage(
          new TableLoadPage([this] { startLoad(); }, [this] { globals().batch.mark(m_loaded); })) {
    setObjectName(QStringLiteral("LOADTABLE"));
    setWindowTitle(QStringLiteral("Загрузка получателей из таблицы"));
    setDesign(QStringLiteral("emailedit.ico"), 8, kDesign);
    helpTopic = QStringLiteral("LoadTable");
    this->context().procedureName = QStringLiteral("loadtable");
    if (const QList<WorkingBrowse*> browses = workingBrowses(workspace.mdi()); !browses.isEmpty())
        m_state.sender = browses.front()->highlightedSender();

    // The wizard lives inside this window, which is the frame's child window.
    m_wizard->setWindowFlags(Qt::Widget);
    m_wizard->setWizardStyle(QWizard::ClassicStyle);
    m_wizard->setOption(QWizard::NoBackButtonOnLastPage);
    m_wizard->setOption(QWizard::NoCancelButtonOnLastPage);
    DataFiles& files = this->context().files();
    m_wizard->setPage(FilePage, new TableFilePage(m_state));
    m_wizard->setPage(FormatPage, new TableFormatPage(m_state));
    m_wizard->setPage(MappingPage, new TableMappingPage(m_state));
    m_wizard->setPage(SenderPage, new TableSenderPage(m_state, files));
    m_wizard->setPage(CheckPage, new TableCheckPage(m_state, files));
    m_wizard->setPage(LoadPage, m_loadPage);
    connect(m_wizard, &QWizard::finished, this, [this] {
        if (parentWidget())
            parentWidget()->close();
        else
            close();
    });
    connect(&m_timer, &QTimer::timeout, this, &TableWizard::tick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wizard);
}

TableWizard::~TableWizard() {
    // Closed during a load: nothing of it stays, and the progress window goes without asking
    // for a cancel that has no load left to cancel.
    m_timer.stop();
    if (m_progress)
        disconnect(m_progress, nullptr, this, nullptr);
    m_write.reset();
    if (m_progressFrame)
        m_progressFrame->close();
}

void TableWizard::startLoad() {
    m_write =
        std::make_unique<tableload::Write>(context().files(), *m_state.reader, m_state.mapping,
                                           m_state.headings, m_state.sender, m_state.flaggedPlaces);
    if (!m_write->begin()) {
        finishLoad(QStringLiteral("Ничего не загружено: %1").arg(m_write->error()));
        return;
    }
    m_progress = new QProgressDialog(
        QStringLiteral("Загружаются получатели отправителя %1…").arg(m_state.sender),
        QStringLiteral("Отмена"), 0, 1000);
    m_progress->setObjectName(QStringLiteral("?LOADPROGRESS"));
    m_progress->setWindowTitle(QStringLiteral("Загрузка получателей"));
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, this, &TableWizard::cancelLoad);
    m_progressFrame = m_workspace.mdi().addSubWindow(m_progress, Qt::Dialog | Qt::WindowTitleHint);
    m_progressFrame->setAttribute(Qt::WA_DeleteOnClose);
    m_progressFrame->show();
    m_workspace.mdi().setActiveSubWindow(m_progressFrame);
    // Nothing is chosen while the load runs; Cancel is in the progress window.
    m_wizard->setEnabled(false);
    m_timer.start(0);
}

void TableWizard::tick() {
    if (m_write->step(kRowsPerTick)) {
        const TableReader& reader = *m_state.reader;
        if (m_progress && reader.total() > 0)
            m_progress->setValue(int(reader.done() * 1000 / reader.total()));
        return;
    }
    m_timer.stop();
    if (!m_write->error().isEmpty() || !m_write->commit()) {
        finishLoad(QStringLiteral("Ничего не загружено: %1").arg(m_write->error()));
        return;
    }
    const std::int64_t written = m_write->rowsWritten();
    m_loaded.clear();
    for (std::int64_t number : m_write->numbersWritten())
        m_loaded.push_back({m_state.sender, number});
    for (WorkingBrowse* browse : workingBrowses(m_workspace.mdi()))
        browse->showRecipientsOf(m_state.sender);
    QString result = QStringLiteral("Загружено получателей: %1 (отправитель iD %2).")
                         .arg(written)
                         .arg(m_state.sender);
    if (!m_state.flaggedPlaces.empty())
        result +=
            QStringLiteral(" Пропущено строк с замечаниями: %1.").arg(m_state.flaggedPlaces.size());
    finishLoad(result);
}

void TableWizard::cancelLoad() {
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_write->cancel();
    finishLoad(QStringLiteral("Загрузка отменена: ничего не записано."));
}

void TableWizard::finishLoad(const QString& result) {
    if (!m_write || m_write->rowsWritten() == 0)
        m_loaded.clear();
    m_write.reset();
    if (m_progress)
        disconnect(m_progress, &QProgressDialog::canceled, this, &TableWizard::cancelLoad);
    if (m_progressFrame)
        m_progressFrame->close();
    // The window area would bring up the window used before the progress window: the result
    // is here.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        m_workspace.mdi().setActiveSubWindow(frame);
    m_wizard->setEnabled(true);
    m_loadPage->showResult(result, !m_loaded.empty());
}

} // namespace tarvi
