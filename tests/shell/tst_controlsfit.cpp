// Every window built from a control table, at its design size, with the fonts it is drawn in:
// no text is wider than its control, and no control covers another unless it is meant to lie
// on it (a picture under the controls drawn over it, a control inside its group box).

#include "addressbook/BatchWindow.h"
#include "addressbook/BrowseTree.h"
#include "addressbook/EnvelopeBrowse.h"
#include "addressbook/FindWindow.h"
#include "addressbook/RecipientForm.h"
#include "addressbook/SenderForm.h"
#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TableWizard.h"
#include "layouts/LayoutBrowse.h"
#include "layouts/LayoutForm.h"
#include "shell/MainFrame.h"
#include "shell/SplashWindow.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowTest.h"
#include "ui/context/Context.h"
#include "ui/context/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWizard>

using namespace tarvi;

namespace {

// Controls the window builder made from a table carry their design rectangle.
bool fromTable(const QWidget* w) {
    return w->property("tarviDesignRect").isValid();
}

bool isPicture(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->pixmap().isNull();
}

// Text that a control draws and must show whole: its own width for it.
int textWidth(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->pixmap().isNull())
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        return button->sizeHint().width();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return w->width() - spin->findChild<QLineEdit*>()->width() +
               spin->fontMetrics().horizontalAdvance(spin->text()) + 4;
    if (auto* box = qobject_cast<const QGroupBox*>(w); box && !box->title().isEmpty())
        return box->fontMetrics().horizontalAdvance(box->title()) +
               2 * box->fontMetrics().averageCharWidth();
    return 0;
}

QString describe(const QWidget* w) {
    return QStringLiteral("%1 %2 [%3,%4 %5×%6]")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName())
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// More than a touch of a pixel or two, which is the rounding of design units.
bool covers(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.width() > 2 && common.height() > 2;
}

// Captions the design lays over each other on purpose: the product name in two scripts.
bool meantToOverlap(const QWidget* a, const QWidget* b) {
    const auto productName = [](const QWidget* w) {
        auto* label = qobject_cast<const QLabel*>(w);
        return label && (label->text().contains(QStringLiteral("a r v i")) ||
                         label->text().contains(QStringLiteral("а р в и")));
    };
    return productName(a) && productName(b);
}

bool isTransparentCaption(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && label->pixmap().isNull() && label->testAttribute(Qt::WA_TranslucentBackground);
}

// Where a transparent caption's letters are, on its parent: two such captions clash only
// where their letters do, not where the spacing around them does.
QRect inkOf(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    const QRect inside = label->contentsRect();
    const int baseline = inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
    return metrics.tightBoundingRect(label->text())
        .translated(inside.left(), baseline)
        .translated(label->pos());
}

// Whether `upper` is meant to lie on `lower`: a control on a sheet beside its tabs; a control
// inside a group frame, under the frame so that its title stays whole (a transparent caption
// or another frame may lie either way).
bool meantToLieOn(const QWidget* lower, const QWidget* upper) {
    if (auto* sheet = qobject_cast<const QTabWidget*>(lower))
        return !covers(sheet->tabBar()->geometry().translated(sheet->pos()), upper->geometry());
    if (qobject_cast<const QGroupBox*>(upper) && upper->geometry().contains(lower->geometry()))
        return true;
    return qobject_cast<const QGroupBox*>(lower) && lower->geometry().contains(upper->geometry()) &&
           (isTransparentCaption(upper) || qobject_cast<const QGroupBox*>(upper));
}

// The faults of one window, in words.
QStringList faultsOf(QWidget& window) {
    QStringList faults;
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (fromTable(w) && w->isVisible())
            controls.append(w);
    for (QWidget* w : controls) {
        if (const int needed = textWidth(w); needed > w->width())
            faults << QStringLiteral("%1: its text needs %2 px").arg(describe(w)).arg(needed);
        // A decoration may run off the edge; nothing else.
        if (!isPicture(w) && !w->parentWidget()->rect().contains(w->geometry()))
            faults << QStringLiteral("%1: cut by the edge of %2")
                          .arg(describe(w), describe(w->parentWidget()));
        // A control inside a group box stays off the box's title and frame.
        if (auto* box = qobject_cast<QGroupBox*>(w->parentWidget());
            box && !box->contentsRect().contains(w->geometry()))
            faults << QStringLiteral("%1: on the frame of %2").arg(describe(w), describe(box));
    }
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->parentWidget() != b->parentWidget() || !covers(a->geometry(), b->geometry()))
                continue;
            const QObjectList& order = a->parentWidget()->children();
            QWidget* lower = order.indexOf(a) < order.indexOf(b) ? a : b;
            QWidget* upper = lower == a ? b : a;
            // A picture lies under what is drawn over it, also a picture wholly on it (a digit in
            // its stencil); anything else covers the other unless it is meant to lie on it.
            const bool onPicture =
                isPicture(lower) &&
                (!isPicture(upper) || lower->geometry().contains(upper->geometry()));
            if (onPicture || meantToLieOn(lower, upper) || meantToOverlap(a, b))
                continue;
            if (isTransparentCaption(a) && isTransparentCaption(b) &&
                !covers(inkOf(static_cast<QLabel*>(a)), inkOf(static_cast<QLabel*>(b))))
                continue;
            faults << QStringLiteral("%1 covered by %2").arg(describe(lower), describe(upper));
        }
    }
    return faults;
}

} // namespace

class TestControlsFit : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingCutOrCovered_data();
    void nothingCutOrCovered();
    void findWindowFits();
    void tableWizardPagesFit_data();
    void tableWizardPagesFit();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PlacementSettings> m_settings;
    std::unique_ptr<Context> m_context;
    std::unique_ptr<MainFrame> m_frame;
    SenderRecipientBrowse* m_browse = nullptr;
};

void TestControlsFit::initTestCase() {
    m_dir = std::make_unique<QTemporaryDir>();
    {
        Context setup(m_dir->path(), std::make_unique<ScriptedReporter>());
        DataFiles& files = setup.files();
        QVERIFY(files.otkogoRelation().open());
        QCOMPARE(testing::addSender(files.otkogo(), 1, QStringLiteral("Отправитель")), 1);
        QVERIFY(testing::addRecipient(files.komu(), 1, 1, QStringLiteral("Получатель")));
        // A six-digit index: every picture of the stencils shows a digit.
        files.komu().buffer().setNumber(kom::INDEX2, 614000);
        QCOMPARE(files.komu().update(false), FileAccess::WriteResult::Done);
        files.otkogoRelation().close();
    }
    m_settings =
        std::make_unique<PlacementSettings>(m_dir->filePath(QStringLiteral("vardelo.INI")));
    m_context = std::make_unique<Context>(m_dir->path(), std::make_unique<ScriptedReporter>());
    m_frame = std::make_unique<MainFrame>(*m_context, *m_settings,
                                          m_dir->filePath(QStringLiteral("none.qhc")),
                                          StoreAddress::folder(m_dir->path()));
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    QVERIFY(testing::triggerMenuItem(*m_frame, QStringLiteral("Отправитель-получатели")));
    QTRY_VERIFY((m_browse = m_frame->findChild<SenderRecipientBrowse*>()));
}

void TestControlsFit::cleanupTestCase() {
    m_frame.reset();
    m_context.reset();
    m_settings.reset();
    m_dir.reset();
}

void TestControlsFit::nothingCutOrCovered_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("tab");
    QTest::newRow("splash") << QStringLiteral("splash") << -1;
    QTest::newRow("browse") << QStringLiteral("browse") << -1;
    QTest::newRow("second browse") << QStringLiteral("browse2") << -1;
    QTest::newRow("tree") << QStringLiteral("tree") << -1;
    QTest::newRow("sender form") << QStringLiteral("sender") << -1;
    QTest::newRow("recipient form, envelope") << QStringLiteral("recipient") << 0;
    QTest::newRow("recipient form, form 119") << QStringLiteral("recipient") << 1;
    QTest::newRow("layout browse") << QStringLiteral("layouts") << -1;
    QTest::newRow("layout form, envelope") << QStringLiteral("layout") << 0;
    QTest::newRow("layout form, form 119") << QStringLiteral("layout") << 1;
    QTest::newRow("batch") << QStringLiteral("batch") << -1;
}

void TestControlsFit::nothingCutOrCovered() {
    QFETCH(QString, window);
    QFETCH(int, tab);
    QWidget* shown = nullptr;
    RecordForm* form = nullptr;
    if (window == QLatin1String("splash")) {
        QVERIFY(testing::triggerMenuItem(*m_frame, QStringLiteral("О программе")));
        const auto visibleSplash = [this]() -> QWidget* {
            for (SplashWindow* splash : m_frame->findChildren<SplashWindow*>())
                if (splash->isVisible())
                    return splash;
            return nullptr;
        };
        QTRY_VERIFY((shown = visibleSplash()));
    } else if (window == QLatin1String("browse")) {
        shown = m_browse;
    } else if (window == QLatin1String("layouts") || window == QLatin1String("layout")) {
        LayoutBrowse* layouts = m_frame->findChild<LayoutBrowse*>();
        if (!layouts) {
            m_frame->findChild<QAction*>(QStringLiteral("?Button3014"))->trigger();
            QTRY_VERIFY((layouts = m_frame->findChild<LayoutBrowse*>()));
        }
        shown = layouts;
        if (window == QLatin1String("layout")) {
            layouts->changeLayout();
            QTRY_VERIFY((form = m_frame->findChild<LayoutForm*>()));
            form->findChild<QTabWidget*>()->setCurrentIndex(tab);
            shown = form;
        }
    } else if (window == QLatin1String("tree")) {
        QVERIFY(testing::triggerMenuItem(*m_frame, QStringLiteral("Список корреспонденции")));
        QTRY_VERIFY((shown = m_frame->findChild<BrowseTree*>()));
    } else if (window == QLatin1String("batch")) {
        QVERIFY(testing::triggerMenuItem(*m_frame, QStringLiteral("Партия почтовых отправлений")));
        QTRY_VERIFY((shown = m_frame->findChild<BatchWindow*>()));
    } else if (window == QLatin1String("browse2")) {
        QVERIFY(testing::triggerMenuItem(*m_frame, QStringLiteral("Быстрый просмотр")));
        QTRY_VERIFY((shown = m_frame->findChild<EnvelopeBrowse*>()));
    } else {
        QTableView* list =
            window == QLatin1String("sender") ? m_browse->senderList() : m_browse->recipientList();
        m_browse->changeRecord(list);
        QTRY_VERIFY((form = window == QLatin1String("sender")
                                ? static_cast<RecordForm*>(m_frame->findChild<SenderForm*>())
                                : m_frame->findChild<RecipientForm*>()));
        if (auto* sheet = form->findChild<QTabWidget*>(); sheet && tab >= 0)
            sheet->setCurrentIndex(tab);
        shown = form;
    }
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    // At the design size, where the builder put every control.
    QCOMPARE(shown->size(), shown->minimumSize());
    const QStringList faults = faultsOf(*shown);
    if (form)
        QVERIFY(form->cancel());
    // One line each: QTest cuts a long message short.
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 controls cut or covered").arg(faults.size())));
}

void TestControlsFit::findWindowFits() {
    QVERIFY(testing::triggerMenuItem(*m_frame, QStringLiteral("Найти…")));
    FindWindow* find = nullptr;
    QTRY_VERIFY((find = m_frame->findChild<FindWindow*>()));
    // Once the search is prepared, as the clerk mostly sees it.
    QTRY_VERIFY(find->control<QWidget>(QStringLiteral("?PROGRESS")).isHidden());
    QCOMPARE(find->size(), find->minimumSize());
    const QStringList faults = faultsOf(*find);
    find->parentWidget()->close();
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 controls cut or covered").arg(faults.size())));
}

void TestControlsFit::tableWizardPagesFit_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("file") << int(TableWizard::FilePage);
    QTest::newRow("format") << int(TableWizard::FormatPage);
    QTest::newRow("mapping") << int(TableWizard::MappingPage);
    QTest::newRow("sender") << int(TableWizard::SenderPage);
    QTest::newRow("check") << int(TableWizard::CheckPage);
    QTest::newRow("load") << int(TableWizard::LoadPage);
}

// The rows walk one wizard through its pages, each row one page further.
void TestControlsFit::tableWizardPagesFit() {
    QFETCH(int, page);
    TableWizard* window = m_frame->findChild<TableWizard*>();
    if (!window) {
        QFile file(m_dir->filePath(QStringLiteral("t.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Кому;Куда;Индекс\r\nОрлову;ул. Мира, 1;614000\r\n");
        file.close();
        QVERIFY(testing::triggerMenuItem(*m_frame,
                                         QStringLiteral("Загрузить получателей из таблицы…")));
        QTRY_VERIFY((window = m_frame->findChild<TableWizard*>()));
        window->wizard()
            ->currentPage()
            ->findChild<QLineEdit*>(QStringLiteral("?FILE"))
            ->setText(file.fileName());
    }
    QWizard& wizard = *window->wizard();
    while (wizard.currentId() < page) {
        QWizardPage* current = wizard.currentPage();
        if (auto* senders = current->findChild<QTableView*>(QStringLiteral("?SENDERS")))
            senders->selectRow(0);
        QTRY_VERIFY(current->isComplete());
        QTest::mouseClick(
            wizard.button(current->isCommitPage() ? QWizard::CommitButton : QWizard::NextButton),
            Qt::LeftButton);
        QTRY_VERIFY(wizard.currentPage() != current);
    }
    QCOMPARE(wizard.currentId(), page);
    QTRY_VERIFY(wizard.currentPage()->isComplete());
    QCOMPARE(window->size(), window->minimumSize());
    const QStringList faults = faultsOf(*wizard.currentPage());
    if (page == TableWizard::LoadPage)
        window->parentWidget()->close();
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 controls cut or covered").arg(faults.size())));
}

QTEST_MAIN(TestControlsFit)
#include "tst_controlsfit.moc"
