// From table rows to recipients: mapping columns by their headings or by hand, the checks on
// every row, and the all-or-nothing load under a sender.

#include "book/ColumnMapping.h"
#include "book/RecipientRow.h"
#include "book/TableLoad.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/FailingRecordFile.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvi;

using namespace testing;
using T = RecipientTarget;
using Targets = std::vector<RecipientTarget>;
using Values = QList<QPair<QString, QString>>; // field name, stored value

// Registering the vector type lets QTest carry it as a column and compare it.
Q_DECLARE_METATYPE(Targets)

namespace {

// Collects the target of each column in order, so that a whole mapping compares as one list.
Targets targetsOf(const ColumnMapping& mapping) {
    Targets t;
    for (int c = 0; c < mapping.columnCount(); ++c)
        t.push_back(mapping.target(c));
    return t;
}

// The columns the row checks below are read with.
const QStringList kHeadings = {QStringLiteral("Кому"),  QStringLiteral("Организация"),
                               QStringLiteral("Улица"), QStringLiteral("Город"),
                               QStringLiteral("Район"), QStringLiteral("Область"),
                               QStringLiteral("Край"),  QStringLiteral("Индекс")};

QString repeated(const QString& s, int n) {
    return s.repeated(n);
}

} // namespace

// Each test gets a fresh book in a temporary directory: two senders, and one recipient under the
// second. It is written through FailingRecordFile, so a test can make a chosen write fail.
class TableLoadTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void mapsHeadings_data();
    void mapsHeadings();
    void mapsFromCommandLine_data();
    void mapsFromCommandLine();
    void checksRows_data();
    void checksRows();
    void loadsAcceptedRowsNumbered();
    void tableWithoutHeadingsMappedByHand();
    void cancelledLoadWritesNothing();
    void failedWriteWritesNothing_data();
    void failedWriteWritesNothing();
    void unknownSenderRefused();
    void senderDeletedBeforeTheWriteLoadsNothing();
    void flaggedRowsListedUpToTheLimit();

  private:
    QString writeTable(const QString& text);
    // The recipients in number order: "sender/number KOMU1 | KUDA1 | INDEX2". A line break
    // inside a cell becomes a space, since a field holds one line.
    QStringList recipients();
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedReporter m_reporter;
    // The file factory shares this switch, so arming it here affects the files m_files opens.
    std::shared_ptr<FailureSwitch> m_failures;
    std::unique_ptr<DataFiles> m_files;
    std::int64_t m_sender = 0;
};

void TableLoadTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_failures = std::make_shared<FailureSwitch>();
    m_files = std::make_unique<DataFiles>(m_dir->path(), m_reporter,
                                          FailingRecordFile::factory(m_failures));
    m_files->otkogo().open();
    m_files->komu().open();
    // The first sender must get number 1, since the expected messages and lines name it by that
    // number. The second sender exists only to hold a recipient under another sender.
    m_sender = addNumberedSender(m_files->otkogo(), QStringLiteral("ООО Отправитель"));
    QCOMPARE(m_sender, 1);
    addNumberedSender(m_files->otkogo(), QStringLiteral("Другой"));
    // That recipient is number 1 under sender 2. The loads below continue at 2 and 3 under sender
    // 1, so recipient numbers run on across senders.
    QCOMPARE(addNumberedRecipient(m_files->komu(), 2, QStringLiteral("Уже был")), 1);
}

void TableLoadTest::cleanup() {
    // The files are released before the directory, so nothing is still open inside it when the
    // directory deletes itself.
    m_files.reset();
    m_dir.reset();
}

QString TableLoadTest::writeTable(const QString& text) {
    const QString path = m_dir->filePath(QStringLiteral("table.csv"));
    // The table is written as UTF-8 under a fixed name, so each call replaces the table before it.
    writeBytes(path, text.toUtf8());
    return path;
}

QStringList TableLoadTest::recipients() {
    return recipientSummaries(m_files->komu());
}

void TableLoadTest::mapsHeadings_data() {
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<bool>("looksLikeHeadings");
    QTest::addColumn<Targets>("targets");
    // Headings match regardless of case, surrounding spaces, doubled inner spaces, a trailing
    // colon, and ё against е. Several columns may share a target, and an unknown heading such as
    // Дом maps to None.
    QTest::newRow("another order and case, ё as е")
        << QStringList{QStringLiteral("ИНДЕКС"),
                       QStringLiteral(" адрес "),
                       QStringLiteral("ф.и.о."),
                       QStringLiteral("Населенный пункт"),
                       QStringLiteral("Населённый  пункт:"),
                       QStringLiteral("Телефон"),
                       QStringLiteral("E-mail"),
                       QStringLiteral("Дом")}
        << true << Targets{T::Index,   T::Address,   T::Name,  T::Address,
                           T::Address, T::WorkPhone, T::Email, T::None};
    // The recipient and organisation headings all map to Name, and each address part maps to
    // Address.
    QTest::newRow("every kind of name and address")
        << QStringList{QStringLiteral("Получатель"), QStringLiteral("организация"),
                       QStringLiteral("КОМУ"),       QStringLiteral("Улица"),
                       QStringLiteral("город"),      QStringLiteral("Район"),
                       QStringLiteral("область"),    QStringLiteral("Край")}
        << true << Targets{T::Name,    T::Name,    T::Name,    T::Address,
                           T::Address, T::Address, T::Address, T::Address};
    // Data cells are not taken for headings, and none of them maps to a target.
    QTest::newRow("a row of data")
        << QStringList{QStringLiteral("Иванов"), QStringLiteral("г. Пермь"),
                       QStringLiteral("614000")}
        << false << Targets{T::None, T::None, T::None};
}

void TableLoadTest::mapsHeadings() {
    QFETCH(QStringList, headings);
    QFETCH(bool, looksLikeHeadings);
    QFETCH(Targets, targets);
    QCOMPARE(ColumnMapping::looksLikeHeaders(headings), looksLikeHeadings);
    QCOMPARE(targetsOf(ColumnMapping::fromHeaders(headings)), targets);
}

void TableLoadTest::mapsFromCommandLine_data() {
    QTest::addColumn<QString>("mapText");
    QTest::addColumn<Targets>("targets");
    QTest::addColumn<QString>("error");
    // This is what fromHeaders makes of the three headings below, and a failed apply must leave it
    // unchanged.
    const Targets byHeadings{T::Name, T::Index, T::None};
    QTest::newRow("headings left as detected") << QString() << byHeadings << QString();
    // A heading is named exactly as it stands, inner space included, and the field name matches in
    // any case.
    QTest::newRow("a heading the program does not know")
        << QStringLiteral("Примечание клерка=koment") << Targets{T::Name, T::Index, T::Comment}
        << QString();
    // Columns can also be named by their 1-based number, and '-' drops a column.
    QTest::newRow("by number, and a column left out")
        << QStringLiteral("1=-,3=KUDA") << Targets{T::None, T::Index, T::Address} << QString();
    QTest::newRow("heading in another case")
        << QStringLiteral("индекс=NONE") << Targets{T::Name, T::None, T::None} << QString();
    // Both errors leave the mapping as the headings made it.
    QTest::newRow("unknown field")
        << QStringLiteral("Кому=NAME") << byHeadings << QStringLiteral("\"NAME\" is not a field");
    QTest::newRow("unknown column")
        << QStringLiteral("Улица=KUDA") << byHeadings << QStringLiteral("no column \"Улица\"");
}

void TableLoadTest::mapsFromCommandLine() {
    QFETCH(QString, mapText);
    QFETCH(Targets, targets);
    QFETCH(QString, error);
    const QStringList headings{QStringLiteral("Кому"), QStringLiteral("Индекс"),
                               QStringLiteral("Примечание клерка")};
    ColumnMapping mapping = ColumnMapping::fromHeaders(headings);
    QString said;
    // apply should succeed exactly when no error is expected. On success, contains with an empty
    // fragment always holds, so the message is not checked then.
    QCOMPARE(mapping.apply(mapText, headings, said), error.isEmpty());
    QVERIFY2(said.contains(error), qPrintable(said));
    QCOMPARE(targetsOf(mapping), targets);
}

void TableLoadTest::checksRows_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("problems"); // a fragment of each problem, in order
    QTest::addColumn<Values>("stored");

    // Cells are placed in kHeadings order: name, organisation, street and city, then district,
    // region and krai left empty, and the index last.
    const auto row = [](QString name, QString org, QString street, QString city, QString index) {
        return QStringList{name, org, street, city, QString(), QString(), QString(), index};
    };
    // Empty address columns are skipped, so street, district and krai land in KUDA1 to KUDA3.
    // Inner runs of spaces collapse and the cell is trimmed.
    QTest::newRow("good, empty address columns closed up")
        << QStringList{QStringLiteral("Иванов И. И."),   QString(),
                       QStringLiteral(" ул.  Мира, 1 "), QString(),
                       QStringLiteral("Пермский р-н"),   QString(),
                       QStringLiteral("Пермский край"),  QStringLiteral("614000")}
        << QStringList{}
        << Values{{QStringLiteral("KOMU1"), QStringLiteral("Иванов И. И.")},
                  {QStringLiteral("KUDA1"), QStringLiteral("ул. Мира, 1")},
                  {QStringLiteral("KUDA2"), QStringLiteral("Пермский р-н")},
                  {QStringLiteral("KUDA3"), QStringLiteral("Пермский край")},
                  {QStringLiteral("INDEX2"), QStringLiteral("614000")}};
    // There are five address cells for four lines: region and krai, the fourth and fifth, are
    // joined with a comma into KUDA4. The organisation becomes the second name line.
    QTest::newRow("five address columns: the last line takes the rest")
        << QStringList{QStringLiteral("Орлов"),         QStringLiteral("ООО Ромашка"),
                       QStringLiteral("ул. Мира"),      QStringLiteral("с. Ильинское"),
                       QStringLiteral("Ильинский р-н"), QStringLiteral("обл."),
                       QStringLiteral("край"),          QStringLiteral("617020")}
        << QStringList{}
        << Values{{QStringLiteral("KOMU1"), QStringLiteral("Орлов")},
                  {QStringLiteral("KOMU2"), QStringLiteral("ООО Ромашка")},
                  {QStringLiteral("KUDA4"), QStringLiteral("обл., край")}};
    // A rejected index is stored as 0, and the message quotes the cell as it was typed.
    QTest::newRow("index with a letter")
        << row(QStringLiteral("А"), {}, {}, {}, QStringLiteral("61400А"))
        << QStringList{QStringLiteral("индекс «61400А» — не от 1 до 6 цифр")}
        << Values{{QStringLiteral("INDEX2"), QStringLiteral("0")}};
    QTest::newRow("index of seven digits")
        << row(QStringLiteral("А"), {}, {}, {}, QStringLiteral("6140001"))
        << QStringList{QStringLiteral("не от 1 до 6 цифр")} << Values{};
    QTest::newRow("no index") << row(QStringLiteral("А"), {}, {}, {}, QString())
                              << QStringList{QStringLiteral("нет индекса")} << Values{};
    // 000 is refused as a zero index, while 012 is read as the number 12.
    QTest::newRow("index of noughts") << row(QStringLiteral("А"), {}, {}, {}, QStringLiteral("000"))
                                      << QStringList{QStringLiteral("нулевой")} << Values{};
    QTest::newRow("a short index is a number")
        << row(QStringLiteral("А"), {}, {}, {}, QStringLiteral("012")) << QStringList{}
        << Values{{QStringLiteral("INDEX2"), QStringLiteral("12")}};
    // Characters that Windows-1251 cannot hold empty the field and are listed. The name is then
    // empty and draws a problem of its own, so one bad cell gives two problems.
    QTest::newRow("text Windows-1251 cannot hold")
        << row(QStringLiteral("Łukasz Żółw"), {}, QStringLiteral("ул. Мира"), {},
               QStringLiteral("614000"))
        << QStringList{QStringLiteral("«Кому, строка 1»: знаки «ŁŻół» не пишутся"),
                       QStringLiteral("нет получателя")}
        << Values{{QStringLiteral("KOMU1"), QString()},
                  {QStringLiteral("KUDA1"), QStringLiteral("ул. Мира")}};
    // A 60-character line in a 50-character field is flagged and cut to its first 50 characters.
    QTest::newRow("line longer than its field")
        << row(QStringLiteral("А"), {}, repeated(QStringLiteral("l"), 60), {},
               QStringLiteral("614000"))
        << QStringList{QStringLiteral(
               "«Куда (адрес), строка 1»: 60 знаков, поле вмещает 50 — строка будет обрезана")}
        << Values{{QStringLiteral("KUDA1"), repeated(QStringLiteral("l"), 50)}};
    // Fifty Ш fit the field but not the printed width under the default PrintLayout. The line is
    // kept whole and flagged twice, once for the envelope and once for the back of the notice.
    QTest::newRow("line that will not fit in print")
        << row(QStringLiteral("А"), {}, {}, repeated(QStringLiteral("Ш"), 50),
               QStringLiteral("614000"))
        << QStringList{QStringLiteral(
                           "«Куда (адрес), строка 1» не помещается на конверте: длиннее места на"),
                       QStringLiteral(
                           "«Куда (адрес), строка 1» не помещается на обороте уведомления")}
        << Values{{QStringLiteral("KUDA1"), repeated(QStringLiteral("Ш"), 50)}};
    // An organisation cell holding only spaces does not count as a name.
    QTest::newRow("no name") << row({}, QStringLiteral("  "), QStringLiteral("ул. Мира"), {},
                                    QStringLiteral("614000"))
                             << QStringList{QStringLiteral("нет получателя")} << Values{};
    // A control character empties the whole field rather than being stripped out, here code 27 and
    // in the next row code 0.
    QTest::newRow("escape in a name")
        << row(QStringLiteral("Иванов\x1b[2J"), {}, {}, {}, QStringLiteral("614000"))
        << QStringList{QStringLiteral("«Кому, строка 1»: управляющий знак (код 27)"),
                       QStringLiteral("нет получателя")}
        << Values{{QStringLiteral("KOMU1"), QString()}};
    QTest::newRow("NUL in an address")
        << row(QStringLiteral("А"), {}, QStringLiteral("ул. Мира") + QChar(0) + QStringLiteral("1"),
               {}, QStringLiteral("614000"))
        << QStringList{QStringLiteral("«Куда (адрес), строка 1»: управляющий знак (код 0)")}
        << Values{{QStringLiteral("KUDA1"), QString()}};
    // With no name given, the organisation moves up into KOMU1.
    QTest::newRow("the organisation alone is a name")
        << row({}, QStringLiteral("ООО Ромашка"), {}, {}, QStringLiteral("614000")) << QStringList{}
        << Values{{QStringLiteral("KOMU1"), QStringLiteral("ООО Ромашка")}};
}

void TableLoadTest::checksRows() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, problems);
    QFETCH(Values, stored);
    const ColumnMapping mapping = ColumnMapping::fromHeaders(kHeadings);
    const PrintLayout layout;
    Record sender(otkogoLayout());
    RecipientRow rows(mapping, layout, sender);
    Record recipient(komuLayout());
    // A sender number set beforehand must survive fill, which the check after the call confirms.
    recipient.setNumber(kom::IDOTKOGO, 7);
    // Problems come back in order, and each must contain its fragment.
    const QStringList said = rows.fill({2, cells}, recipient);
    QCOMPARE(said.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(said[i].contains(problems[i]), qPrintable(said[i]));
    QCOMPARE(recipient.number(kom::IDOTKOGO), 7);
    // Only the listed fields are checked, and the others may hold anything.
    for (const auto& [name, value] : stored) {
        const Field* field = nullptr;
        // The field is found by name among every target's lines, with the KOM: prefix of the
        // recipient layout added.
        for (const TargetInfo& info : recipientTargets())
            for (const Field* f : info.lines)
                if (f->name == (QStringLiteral("KOM:") + name).toStdString())
                    field = f;
        QVERIFY(field);
        // Number fields are compared as decimal text, so the 0 and 12 in the rows above are stored
        // numbers.
        QCOMPARE(field->isNumber() ? QString::number(recipient.number(*field))
                                   : recipient.text(*field),
                 value);
    }
}

void TableLoadTest::loadsAcceptedRowsNumbered() {
    // A semicolon-separated table with a heading row. The bad index is on the third line, and the
    // last cell is quoted because it holds a semicolon and a line break.
    const QString path = writeTable(QStringLiteral("Индекс;Кому;Адрес\n"
                                                   "614000;Первый;ул. Мира\n"
                                                   "61400А;Плохой;ул. Мира\n"
                                                   "101000;Второй;\"пр. Мира;\nд. 5\"\n"));
    QString error;
    const auto reader = openTable(path, QStringLiteral("t.csv"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    Record sender(otkogoLayout());
    QVERIFY(tableload::readSender(*m_files, m_sender, sender, error));
    QCOMPARE(sender.text(otk::OTKOGO1), QStringLiteral("ООО Отправитель"));

    TableRow first;
    QVERIFY(reader->next(first));
    const ColumnMapping mapping = ColumnMapping::fromHeaders(first.cells);
    const PrintLayout layout;
    // Check reads the table again from its start: it counts three rows even though the first row
    // was already read here, and true makes it skip that row as headings. step(1) takes one row
    // per call until it returns false.
    tableload::Check check(*reader, mapping, true, layout, sender);
    while (check.step(1))
        ;
    QVERIFY2(check.error().isEmpty(), qPrintable(check.error()));
    QCOMPARE(check.rowsChecked(), 3);
    QCOMPARE(check.flagged().size(), 1u);
    QCOMPARE(check.flagged().front().number, 3);

    // The flagged places tell Write which rows to leave out, so only the two good rows are
    // written.
    tableload::Write write(*m_files, *reader, mapping, true, m_sender, check.flaggedPlaces());
    QVERIFY2(write.begin(), qPrintable(write.error()));
    while (write.step(1))
        ;
    QVERIFY2(write.error().isEmpty(), qPrintable(write.error()));
    // Nothing is kept until commit. The quoted line break is shown as a space, and the rows follow
    // the existing 2/1 as 1/2 and 1/3.
    QVERIFY2(write.commit(), qPrintable(write.error()));
    QCOMPARE(write.rowsWritten(), 2);
    QCOMPARE(recipients(), (QStringList{QStringLiteral("2/1 Уже был |  | 614000"),
                                        QStringLiteral("1/2 Первый | ул. Мира | 614000"),
                                        QStringLiteral("1/3 Второй | пр. Мира; д. 5 | 101000")}));
}

void TableLoadTest::tableWithoutHeadingsMappedByHand() {
    const QString path =
        writeTable(QStringLiteral("Петров,г. Тверь,170000\nСидоров,г. Пермь,614000\n"));
    QString error;
    const auto reader = openTable(path, QStringLiteral("t.csv"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    TableRow first;
    QVERIFY(reader->next(first));
    // Names, towns and indexes are not taken for headings, so the columns are mapped by number
    // instead.
    QVERIFY(!ColumnMapping::looksLikeHeaders(first.cells));
    ColumnMapping mapping;
    QVERIFY(mapping.apply(QStringLiteral("1=KOMU,2=KUDA,3=INDEX2"), first.cells, error));
    Record sender(otkogoLayout());
    QVERIFY(tableload::readSender(*m_files, m_sender, sender, error));
    const PrintLayout layout;
    // false makes the first row count as data, so both rows are checked and written.
    tableload::Check check(*reader, mapping, false, layout, sender);
    while (check.step(10))
        ;
    QCOMPARE(check.rowsChecked(), 2);
    QVERIFY(check.flagged().empty());
    tableload::Write write(*m_files, *reader, mapping, false, m_sender, check.flaggedPlaces());
    QVERIFY(write.begin());
    while (write.step(10))
        ;
    QVERIFY(write.commit());
    // mid(1) drops the recipient init wrote, which sorts first.
    QCOMPARE(recipients().mid(1), (QStringList{QStringLiteral("1/2 Петров | г. Тверь | 170000"),
                                               QStringLiteral("1/3 Сидоров | г. Пермь | 614000")}));
}

void TableLoadTest::cancelledLoadWritesNothing() {
    QString table = QStringLiteral("Кому;Индекс\n");
    for (int i = 0; i < 50; ++i)
        table += QStringLiteral("Получатель %1;614000\n").arg(i);
    QString error;
    const auto reader = openTable(writeTable(table), QStringLiteral("t.csv"), {}, error);
    QVERIFY(reader);
    const ColumnMapping mapping =
        ColumnMapping::fromHeaders({QStringLiteral("Кому"), QStringLiteral("Индекс")});
    const std::vector<std::int64_t> none;
    {
        // Twenty rows are written and then the load is cancelled. Further steps do nothing and
        // commit refuses, so only init's recipient remains.
        tableload::Write write(*m_files, *reader, mapping, true, m_sender, none);
        QVERIFY(write.begin());
        QVERIFY(write.step(20));
        QCOMPARE(write.rowsWritten(), 20);
        write.cancel();
        QVERIFY(!write.step(20));
        QVERIFY(!write.commit());
    }
    QCOMPARE(recipients().size(), 1);
    {
        // Left without a commit (the window closed): also nothing.
        tableload::Write write(*m_files, *reader, mapping, true, m_sender, none);
        QVERIFY(write.begin());
        QVERIFY(write.step(30));
    }
    QCOMPARE(recipients().size(), 1);
    // The numbers a cancelled load took are taken again by the next.
    QCOMPARE(addNumberedRecipient(m_files->komu(), m_sender, QStringLiteral("После")), 2);
}

void TableLoadTest::failedWriteWritesNothing_data() {
    QTest::addColumn<int>("status"); // FileStatus
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("blamed"); // what the message starts with
    QTest::newRow("disk full: the row being written")
        << int(FileStatus::Failed) << "database or disk is full"
        << "строка 4: ";
    // Not the row: the same row goes in once the server is there again.
    QTest::newRow("connection lost: the connection")
        << int(FileStatus::ConnectionLost) << "connection to the server lost"
        << "PLACE: ";
}

void TableLoadTest::failedWriteWritesNothing() {
    QFETCH(int, status);
    QFETCH(QString, why);
    QFETCH(QString, blamed);
    // PLACE is replaced with the recipient file's place, so a lost connection is blamed on that
    // place rather than on a row.
    blamed.replace(QStringLiteral("PLACE"), m_files->komu().place());
    QString error;
    const auto reader = openTable(writeTable(QStringLiteral("Кому;Индекс\nА;1\nБ;2\nВ;3\n")),
                                  QStringLiteral("t.csv"), {}, error);
    QVERIFY(reader);
    const ColumnMapping mapping =
        ColumnMapping::fromHeaders({QStringLiteral("Кому"), QStringLiteral("Индекс")});
    const std::vector<std::int64_t> none;
    m_failures->arm({QStringLiteral("KOMU"), FailingCall::Write, 2, 1, FileStatus(status), why});
    tableload::Write write(*m_files, *reader, mapping, true, m_sender, none);
    QVERIFY(write.begin());
    while (write.step(1))
        ;
    // The message starts with what is blamed and ends with the failing call's own text.
    QVERIFY2(write.error().startsWith(blamed) && write.error().endsWith(why),
             qPrintable(write.error()));
    // After a failed write, commit refuses and every earlier row is dropped as well.
    QVERIFY(!write.commit());
    m_failures->disarm();
    QCOMPARE(recipients().size(), 1);
}

void TableLoadTest::unknownSenderRefused() {
    Record sender(otkogoLayout());
    QString error;
    // A number with no sender behind it is refused with a message that names the number.
    QVERIFY(!tableload::readSender(*m_files, 9, sender, error));
    QCOMPARE(error, QStringLiteral("нет отправителя с номером 9"));
}

void TableLoadTest::senderDeletedBeforeTheWriteLoadsNothing() {
    QString error;
    const auto reader = openTable(writeTable(QStringLiteral("Кому;Индекс\nА;614000\n")),
                                  QStringLiteral("t.csv"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    const ColumnMapping mapping =
        ColumnMapping::fromHeaders({QStringLiteral("Кому"), QStringLiteral("Индекс")});
    // Another station deletes the sender between the check and the load.
    {
        ScriptedReporter reporter;
        // A second DataFiles on the same folder, without the failure factory, opens files of its
        // own to delete the sender.
        DataFiles other(m_dir->path(), reporter);
        FileAccess& otkogo = other.otkogo();
        otkogo.open();
        otkogo.buffer().setNumber(otk::ID, m_sender);
        QCOMPARE(otkogo.fetch(keys::OTK_K1), FileStatus::Ok);
        QCOMPARE(otkogo.erase(), FileStatus::Ok);
        otkogo.close();
    }
    const std::vector<std::int64_t> none;
    tableload::Write write(*m_files, *reader, mapping, true, m_sender, none);
    // begin() reads the sender again, finds it gone and fails before any row is written.
    QVERIFY(!write.begin());
    QVERIFY2(write.error().contains(QStringLiteral("отправителя с номером 1 больше нет")),
             qPrintable(write.error()));
    QCOMPARE(recipients(), QStringList{QStringLiteral("2/1 Уже был |  | 614000")});
}

void TableLoadTest::flaggedRowsListedUpToTheLimit() {
    QString text = QStringLiteral("Кому;Индекс\n");
    // Five pairs of rows, one without an index and one with, so the rows without an index are data
    // rows 1, 3, 5, 7 and 9.
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("Без индекса;\nС индексом;614000\n");
    QString error;
    const auto reader = openTable(writeTable(text), QStringLiteral("t.csv"), {}, error);
    QVERIFY2(reader, qPrintable(error));
    TableRow first;
    QVERIFY(reader->next(first));
    const PrintLayout layout;
    Record sender(otkogoLayout());
    const ColumnMapping mapping = ColumnMapping::fromHeaders(first.cells);
    // The last argument, 2, caps how many flagged rows keep their details. flaggedPlaces still
    // lists all five, so a Write given them would skip every bad row.
    tableload::Check check(*reader, mapping, true, layout, sender, 2);
    while (check.step(3))
        ;
    QCOMPARE(check.flaggedPlaces(), (std::vector<std::int64_t>{1, 3, 5, 7, 9}));
    QCOMPARE(check.flagged().size(), 2u);
    QCOMPARE(check.flagged().back().number, 4);
}

QTEST_MAIN(TableLoadTest)
#include "tst_tableload.moc"
