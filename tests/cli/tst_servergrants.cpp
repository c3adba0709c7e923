// A book on a PostgreSQL server set up as the README says, its statements run as they are
// written there: the office's owner role and schema, a clerk's role that writes and an
// auditor's that only reads. The clerks work whichever way the book's tables were made.

#include "support/StoreHelpers.h"
#include "support/TarviProcess.h"
#include "support/ThrowawayServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;
using namespace tarvi::testing;

namespace {

// The statements of the README's server set-up: its indented blocks that make roles.
QString readmeStatements() {
    QFile readme(QStringLiteral(TARVI_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("## Many stations on a database server"));
    QString statements;
    bool inBlock = false;
    for (const QString& line : text.mid(from).split(QLatin1Char('\n'))) {
        const bool code = line.startsWith(QStringLiteral("       "));
        const QString statement = line.trimmed();
        if (code && !inBlock && statement.startsWith(QStringLiteral("CREATE ROLE")))
            inBlock = true;
        else if (!code)
            inBlock = false;
        if (inBlock)
            statements += statement + QLatin1Char('\n');
    }
    return statements;
}

QStringList verb(const char* first, const char* second, const QString& role,
                 const QStringList& more = {}) {
    return QStringList{QString::fromLatin1(first), QString::fromLatin1(second),
                       QStringLiteral("--store"),
                       ThrowawayServer::instance().address(QStringLiteral("office1"), role)} +
           more;
}

} // namespace

class ServerGrantsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void clerksWorkWhicheverWayTheBookWasMade();

  private:
    // The clerk prints and loads, the auditor reads and prints and cannot write, both on
    // sender `sender`.
    void clerkAndAuditorWork(int sender);

    QTemporaryDir m_dir;
};

void ServerGrantsTest::initTestCase() {
    QVERIFY(QFileInfo(qEnvironmentVariable("TARVI_EXE")).isExecutable());
    ThrowawayServer& server = ThrowawayServer::instance();
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    const QString statements = readmeStatements();
    QVERIFY2(statements.contains(QStringLiteral("CREATE SCHEMA office1")) &&
                 statements.contains(QStringLiteral("TO clerk2")) &&
                 statements.contains(QStringLiteral("TO auditor")),
             qPrintable(statements));
    const QString error = server.run(statements);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void ServerGrantsTest::clerkAndAuditorWork(int sender) {
    const QString clerk = QStringLiteral("clerk2");
    const QString auditor = QStringLiteral("auditor");
    const QStringList all{QStringLiteral("--sender"), QString::number(sender),
                          QStringLiteral("--all")};
    const QString pdf = m_dir.filePath(QStringLiteral("envelopes.pdf"));
    for (const QString& role : {clerk, auditor}) {
        QFile::remove(pdf);
        const TarviRun printed = runTarvi(
            verb("print", "envelope", role, all + QStringList{QStringLiteral("--pdf"), pdf}));
        QVERIFY2(printed.status == 0,
                 qPrintable(role + QLatin1Char(' ') + QString::fromUtf8(printed.err)));
        QVERIFY(QFileInfo(pdf).size() > 0);
        const TarviRun exported = runTarvi(verb("data", "export", role));
        QVERIFY2(exported.status == 0,
                 qPrintable(role + QLatin1Char(' ') + QString::fromUtf8(exported.err)));
        QVERIFY(exported.out.contains("\"OTK:ID\":" + QByteArray::number(sender) + ","));
    }
    const QString table = m_dir.filePath(QStringLiteral("table.csv"));
    QVERIFY(writeBytes(table, "Кому;Адрес;Индекс\nСидорову;ул. Мира, 1;101000\n"));
    const TarviRun loaded = runTarvi(verb(
        "data", "load-table", clerk, {QStringLiteral("--sender"), QString::number(sender), table}));
    QVERIFY2(loaded.status == 0, loaded.err.constData());
    const TarviRun refused =
        runTarvi(verb("data", "load-table", auditor,
                      {QStringLiteral("--sender"), QString::number(sender), table}));
    QCOMPARE(refused.status, 1);
}

void ServerGrantsTest::clerksWorkWhicheverWayTheBookWasMade() {
    // The owner's station starts the book with a sender and a recipient: no layout yet.
    const QString owner = QStringLiteral("office1");
    TarviRun r = runTarvi(verb("data", "import", owner, {QStringLiteral("-")}),
                          R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка"}
{"file":"KOMU","KOM:IDOTKOGO":1,"KOM:ID":1,"KOM:KOMU1":"Петрову","KOM:INDEX2":614000}
)");
    QVERIFY2(r.status == 0, r.err.constData());
    clerkAndAuditorWork(1);

    // The move from a folder, as the README writes it, over the same schema.
    const QString folder = m_dir.filePath(QStringLiteral("book"));
    QVERIFY(QDir().mkpath(folder));
    r = runTarvi({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--dir"), folder,
                  QStringLiteral("-")},
                 R"({"file":"OTKOGO","OTK:ID":5,"OTK:OTKOGO1":"ООО Лютик"}
{"file":"KOMU","KOM:IDOTKOGO":5,"KOM:ID":1,"KOM:KOMU1":"Иванову","KOM:INDEX2":101000}
)");
    QVERIFY2(r.status == 0, r.err.constData());
    const TarviRun backup = runTarvi(
        {QStringLiteral("data"), QStringLiteral("export"), QStringLiteral("--dir"), folder});
    QCOMPARE(backup.status, 0);
    r = runTarvi(verb("data", "import", owner, {QStringLiteral("--replace"), QStringLiteral("-")}),
                 backup.out);
    QVERIFY2(r.status == 0, r.err.constData());
    clerkAndAuditorWork(5);
}

QTEST_GUILESS_MAIN(ServerGrantsTest)
#include "tst_servergrants.moc"
