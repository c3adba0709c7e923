// Reaching a PostgreSQL server: what the messages show of its address (every host, no
// password), and a server that takes the connection and never answers.

#include "storage/PgRecordFile.h"
#include "storage/Schema.h"

#include <QTcpServer>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

using namespace tarvi;

class ServerConnectionTest : public QObject {
    Q_OBJECT

  private slots:
    void shownAddress_data();
    void shownAddress();
    void serverTextsHideThePassword_data();
    void serverTextsHideThePassword();
    void silentServerGivesUp();
};

void ServerConnectionTest::shownAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("password after the user") << "postgresql://office1:s3cret@db.example/tarvi"
                                             << "postgresql://office1@db.example/tarvi";
    QTest::newRow("password as a parameter")
        << "postgresql://db.example/tarvi?user=office1&password=s3cret"
        << "postgresql://db.example/tarvi?user=office1";
    QTest::newRow("every secret parameter")
        << "postgres://db.example/tarvi?password=s3cret&sslmode=verify-full&sslpassword=k3y"
        << "postgres://db.example/tarvi?sslmode=verify-full";
    QTest::newRow("several hosts") << "postgresql://h1,h2:5433/tarvi"
                                   << "postgresql://h1,h2:5433/tarvi";
    QTest::newRow("several hosts with ports, a password and parameters")
        << "postgresql://office1:s3cret@h1:5432,[::1]:5433/tarvi?target_session_attrs=read-write"
        << "postgresql://office1@h1:5432,[::1]:5433/tarvi?target_session_attrs=read-write";
    QTest::newRow("escapes kept as written")
        << "postgresql:///"
           "tarvi?host=%2Fvar%2Frun%2Fpostgresql&password=a%26b&options=-csearch_path%3Doffice1"
        << "postgresql:///tarvi?host=%2Fvar%2Frun%2Fpostgresql&options=-csearch_path%3Doffice1";
    // libpq reads a "?" or a raw "@" inside the password as part of it.
    QTest::newRow("question mark in the password") << "postgresql://qm:Qm?Secret@host/db"
                                                   << "postgresql://qm@host/db";
    QTest::newRow("raw at sign in the password") << "postgresql://qm:Qm@Secret@host/db"
                                                 << "postgresql://qm@host/db";
    QTest::newRow("both, and parameters") << "postgresql://qm:a?b@c@h1,h2/db?sslmode=require"
                                          << "postgresql://qm@h1,h2/db?sslmode=require";
}

void ServerConnectionTest::shownAddress() {
    QFETCH(QString, address);
    QFETCH(QString, shown);
    const PgRecordFile file(otkogoLayout(), address);
    QCOMPARE(file.location(), QStringLiteral("otkogo on ") + shown);
}

void ServerConnectionTest::serverTextsHideThePassword_data() {
    QTest::addColumn<QString>("password"); // as written in the address
    QTest::newRow("a bad escape") << "Qm%zzSecret";
    QTest::newRow("an escaped nothing") << "Qm%00Secret";
    QTest::newRow("a raw at sign") << "Qm@Secret";
    QTest::newRow("a question mark") << "Qm?Secret";
}

// libpq's own texts quote what of the address it could not read: the password never shows,
// written or decoded, whole or in part.
void ServerConnectionTest::serverTextsHideThePassword() {
    QFETCH(QString, password);
    PgRecordFile file(
        otkogoLayout(),
        QStringLiteral("postgresql://qm:%1@127.0.0.1:1/db?connect_timeout=2").arg(password));
    QCOMPARE(file.open(RecordFile::Mode::ReadOnly), FileStatus::Failed);
    const QString said = file.errorText() + u' ' + file.location();
    QVERIFY2(!said.contains(QStringLiteral("Secret")) && !said.contains(QStringLiteral("Qm")),
             qPrintable(said));
}

void ServerConnectionTest::silentServerGivesUp() {
    // The system takes the connection for the listener, which never answers it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const auto file = std::make_shared<PgRecordFile>(
        otkogoLayout(), QStringLiteral("postgresql://127.0.0.1:%1/tarvi").arg(silent.serverPort()));
    std::packaged_task<FileStatus()> open(
        [file] { return file->open(RecordFile::Mode::ReadOnly); });
    std::future<FileStatus> opened = open.get_future();
    std::thread(std::move(open)).detach();
    QVERIFY2(opened.wait_for(std::chrono::minutes(1)) == std::future_status::ready,
             "still waiting for a server that does not answer");
    QCOMPARE(opened.get(), FileStatus::Failed);
    QVERIFY2(file->errorText().contains(QStringLiteral("timeout")), qPrintable(file->errorText()));
}

QTEST_GUILESS_MAIN(ServerConnectionTest)
#include "tst_serverconnection.moc"
