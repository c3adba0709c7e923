// Running the frame: closing it ends the run, and so does a fatal message, at start-up as later.

#include "shell/FrameRun.h"
#include "shell/MainFrame.h"
#include "ui/MessageBoxReporter.h"
#include "ui/context/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tarvi;

namespace {

// Stands in for the user while the frame runs: presses OK on every message box, and once the
// frame is up triggers the menu item it was given. A frame still open well after a fatal
// message was answered is the failure looked for: the user then ends the run with status 0,
// so that the test fails instead of hanging.
class User : public QObject {
  public:
    explicit User(QString menuItem) : m_menuItem(std::move(menuItem)) {
        connect(&m_timer, &QTimer::timeout, this, &User::look);
        m_timer.start(20);
    }

    QStringList titles;
    QStringList texts;
    bool frameLeftOpen = false;
    QString notice; // what the status bar told at start

  private:
    void look() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            titles << box->windowTitle();
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        MainFrame* frame = shownFrame();
        if (!frame)
            return;
        if (!titles.isEmpty()) {
            if (++m_ticksOpenAfterMessage == 25) {
                frameLeftOpen = true;
                QApplication::exit(0);
            }
            return;
        }
        if (m_menuItem.isEmpty())
            return;
        if (auto* label = frame->findChild<QLabel*>(QStringLiteral("?NOTICE")))
            notice = label->text();
        for (QAction* a : frame->menuBar()->findChildren<QAction*>())
            if (a->text() == m_menuItem) {
                // Posted, so that this timer goes on answering the boxes the item brings up.
                QTimer::singleShot(0, a, &QAction::trigger);
                m_menuItem.clear();
            }
    }

    static MainFrame* shownFrame() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* frame = qobject_cast<MainFrame*>(w); frame && frame->isVisible())
                return frame;
        return nullptr;
    }

    QTimer m_timer;
    QString m_menuItem;
    int m_ticksOpenAfterMessage = 0;
};

const QString kIndexKey = QStringLiteral("__Dont_Touch_Me__/Sectors");

} // namespace

class TestFrameRun : public QObject {
    Q_OBJECT
  private slots:
    void closingTheFrameEndsTheRun();
    void bookOthersCanReadToldInTheStatusBar();
    void fatalMessageEndsTheProgram_data();
    void fatalMessageEndsTheProgram();
};

void TestFrameRun::closingTheFrameEndsTheRun() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vardelo.INI"));
    int status = -1;
    User user(QStringLiteral("Выход"));
    {
        PlacementSettings settings(ini);
        status = runFrame(StoreAddress::folder(dir.path()), settings,
                          dir.filePath(QStringLiteral("none.qhc")));
    }
    QCOMPARE(status, 0);
    QVERIFY(user.titles.isEmpty());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("OTKOGO.DAT"))));
    const QSettings written(ini, QSettings::IniFormat);
    QVERIFY(written.childGroups().contains(QStringLiteral("Main")));
    QVERIFY(written.contains(kIndexKey));
}

void TestFrameRun::bookOthersCanReadToldInTheStatusBar() {
    QTemporaryDir dir;
    // A folder any user may enter, as a user's own under a home folder of mode 755.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) |
                                                  QFileDevice::ExeOther | QFileDevice::ReadOther));
    const QString ini = dir.filePath(QStringLiteral("vardelo.INI"));
    int status = -1;
    const auto run = [&] {
        User user(QStringLiteral("Выход"));
        PlacementSettings settings(ini);
        status = runFrame(StoreAddress::folder(dir.path()), settings,
                          dir.filePath(QStringLiteral("none.qhc")));
        return user.notice;
    };
    // What the frame makes, nobody else reads: nothing to tell.
    QCOMPARE(run(), QString());
    QCOMPARE(status, 0);
    const QString senders = dir.filePath(QStringLiteral("OTKOGO.DAT"));
    QCOMPARE(QFile::permissions(senders) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFile::Permissions());
    // A file every user can read is named, with the command that closes the book.
    QVERIFY(QFile::setPermissions(senders, QFile::permissions(senders) | QFileDevice::ReadOther));
    const QString told = run();
    QCOMPARE(status, 0);
    QVERIFY2(told.contains(QStringLiteral("(OTKOGO.DAT) может прочесть любой пользователь")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("chmod -R o-rwx '%1'").arg(dir.path())),
             qPrintable(told));
}

void TestFrameRun::fatalMessageEndsTheProgram_data() {
    QTest::addColumn<QString>("file");
    // A link to nowhere in place of the file, else a file that is no database of this program.
    QTest::addColumn<bool>("danglingLink");
    // Chosen once the frame is up; none: the message comes while the frame opens.
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("title");

    QTest::newRow("damaged sender file at start")
        << QStringLiteral("OTKOGO.DAT") << false << QString()
        << QStringLiteral("File Access Error");
    QTest::newRow("sender file not creatable at start")
        << QStringLiteral("OTKOGO.DAT") << true << QString()
        << QStringLiteral("File Creation Error");
    QTest::newRow("damaged recipient file while running")
        << QStringLiteral("KOMU.DAT") << false << QStringLiteral("Отправитель-получатели")
        << QStringLiteral("File Access Error");
}

void TestFrameRun::fatalMessageEndsTheProgram() {
    QFETCH(QString, file);
    QFETCH(bool, danglingLink);
    QFETCH(QString, menuItem);
    QFETCH(QString, title);

    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    if (danglingLink) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone/") + file), path));
    } else {
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
    }
    const QString ini = dir.filePath(QStringLiteral("vardelo.INI"));
    int status = -1;
    User user(menuItem);
    {
        PlacementSettings settings(ini);
        status = runFrame(StoreAddress::folder(dir.path()), settings,
                          dir.filePath(QStringLiteral("none.qhc")));
    }
    QCOMPARE(status, MessageBoxReporter::kFatalExitStatus);
    QVERIFY(!user.frameLeftOpen);
    // One message, and the program went no further.
    QCOMPARE(user.titles, QStringList{title});
    QVERIFY2(user.texts.first().endsWith(kFatalSuffix), qPrintable(user.texts.first()));
    const QSettings written(ini, QSettings::IniFormat);
    QVERIFY(written.contains(kIndexKey));
    // The frame's placement is kept only if the frame was ever shown.
    QCOMPARE(written.childGroups().contains(QStringLiteral("Main")), !menuItem.isEmpty());
}

QTEST_MAIN(TestFrameRun)
#include "tst_framerun.moc"
