// The wizard that loads recipients from a spreadsheet, driven through its pages' widgets in a
// frame of 1024 × 768: detection shown and overridden, mapping by headings and by hand, the
// sender of the last working browse, the checks, the load with its progress window, Cancel.
// The frame's menu item that opens it is tested with the frame.

#include "addressbook/SenderRecipientBrowse.h"
#include "addressbook/TableWizard.h"
#include "storage/Cp1251.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"
#include "support/StoreHelpers.h"
#include "support/WindowBench.h"
#include "support/WindowTest.h"
#include "support/XlsxFixture.h"
#include "ui/Workspace.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWizard>

using namespace tarvi;

using namespace testing;

namespace {

const QString kTable =
    QStringLiteral("Индекс;ФИО;Адрес;Город\r\n"
                   "614000;Иванов И. И.;ул. Мира, д. 1;г. Пермь\r\n"
                   "61400А;;ул. Мира, д. 2;г. Пермь\r\n"
                   "101000;\"ООО \"\"Ёлка\"\"\";\"пр. Ленина; корп. 2\";г. Москва\r\n");

} // namespace

class TestTableWizard : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void loadsUnderTheBrowsesSender_data();
    void loadsUnderTheBrowsesSender();
    void readingChosenByHand();
    void tableWithoutHeadingsMappedByHand();
    void fileThatCannotBeRead();
    void fileChosenInTheFileDialog();
    void tableGoneWhileReadingIsChosen();
    void loadsTheTableAsChecked();
    void copyOfTheTableHasNoName();
    void cancelledLoadWritesNothing_data();
    void cancelledLoadWritesNothing();
    void opensWholeInAFrameOf1024x768();

  private:
    TableWizard* openWizard() { return m_bench->start<TableWizard>(); }
    SenderRecipientBrowse* openBrowse() { return m_bench->start<SenderRecipientBrowse>(); }
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Through the first page to the reading of the table.
    void chooseFile(TableWizard* wizard, const QString& path);
    void next(TableWizard* wizard);
    template <typename T> T* on(TableWizard* wizard, const char* name) const {
        return wizard->wizard()->currentPage()->findChild<T*>(QLatin1String(name));
    }
    QStringList recipientsOf(std::int64_t sender);

    std::unique_ptr<WindowBench> m_bench;
};

void TestTableWizard::init() {
    m_bench = std::make_unique<WindowBench>(QSize(1024, 768));
    QCOMPARE(m_bench->addSender(QStringLiteral("Первый")), 1);
    QCOMPARE(m_bench->addSender(QStringLiteral("Второй")), 2);
    QCOMPARE(m_bench->addRecipient(1, QStringLiteral("Был")), 1);
}

void TestTableWizard::cleanup() {
    m_bench.reset();
}

QString TestTableWizard::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = m_bench->dir.filePath(name);
    writeBytes(path, bytes);
    return path;
}

void TestTableWizard::next(TableWizard* wizard) {
    QAbstractButton* button = wizard->wizard()->button(
        wizard->wizard()->currentPage()->isCommitPage() ? QWizard::CommitButton
                                                        : QWizard::NextButton);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestTableWizard::chooseFile(TableWizard* wizard, const QString& path) {
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::FilePage));
    QLineEdit* file = on<QLineEdit>(wizard, "?FILE");
    QVERIFY(file);
    QVERIFY(!wizard->wizard()->button(QWizard::NextButton)->isEnabled());
    // Typed where the focus is, key after key: the field keeps it, though the Next button comes
    // alive with the first key.
    QVERIFY(makeActive(m_bench->frame.get()));
    file->setFocus();
    for (const QChar c : path) {
        QCOMPARE(QApplication::focusWidget(), file);
        typeText(QApplication::focusWidget(), QString(c));
    }
    QCOMPARE(file->text(), path);
    next(wizard);
}

QStringList TestTableWizard::recipientsOf(std::int64_t sender) {
    QStringList names;
    FileAccess& komu = m_bench->setup().files().komu();
    komu.setKey(keys::KOM_K2);
    while (komu.next() == FileStatus::Ok)
        if (komu.buffer().number(kom::IDOTKOGO) == sender)
            names << QStringLiteral("%1 %2 | %3 | %4")
                         .arg(komu.buffer().number(kom::ID))
                         .arg(komu.buffer().text(kom::KOMU1), komu.buffer().text(kom::KUDA1))
                         .arg(komu.buffer().text(kom::KUDA2));
    return names;
}

void TestTableWizard::loadsUnderTheBrowsesSender_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("detected");
    QTest::newRow("Windows-1251 CSV")
        << QStringLiteral("t.csv")
        << QStringLiteral("Файл: CSV, кодировка Windows-1251, разделитель — точка с запятой.");
    QTest::newRow("Excel workbook")
        << QStringLiteral("t.xlsx") << QStringLiteral("Файл: Excel (.xlsx), первый лист.");
}

void TestTableWizard::loadsUnderTheBrowsesSender() {
    QFETCH(QString, file);
    QFETCH(QString, detected);
    QString path = m_bench->dir.filePath(file);
    if (file.endsWith(QStringLiteral(".csv"))) {
        writeFile(file, *cp1251::encode(kTable));
    } else {
        QList<SheetRow> rows;
        int n = 0;
        for (const QString& line : kTable.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            QStringList cells = line.split(QLatin1Char(';'));
            if (cells.size() > 4) // the quoted cell with a semicolon inside
                cells = {cells[0], QStringLiteral("ООО \"Ёлка\""),
                         QStringLiteral("пр. Ленина; корп. 2"), cells.last()};
            rows << SheetRow{++n, cells, n == 1};
        }
        QVERIFY(writeXlsx(path, rows));
    }
    SenderRecipientBrowse* browse = openBrowse();
    browse->senderList()->selectRow(1);
    QCOMPARE(browse->highlightedSender(), 2);

    TableWizard* wizard = openWizard();
    chooseFile(wizard, path);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::FormatPage));
    QCOMPARE(on<QLabel>(wizard, "?DETECTED")->text(), detected);
    QVERIFY(on<QCheckBox>(wizard, "?HEADINGS")->isChecked());
    auto* preview = on<QTableWidget>(wizard, "?PREVIEW");
    QCOMPARE(preview->rowCount(), 4);
    QCOMPARE(preview->columnCount(), 4);
    QCOMPARE(preview->item(3, 2)->text(), QStringLiteral("пр. Ленина; корп. 2"));

    next(wizard);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::MappingPage));
    QStringList mapped;
    for (int c = 1; c <= 4; ++c)
        mapped
            << on<QComboBox>(wizard, qPrintable(QStringLiteral("?MAP:%1").arg(c)))->currentText();
    QCOMPARE(mapped, (QStringList{QStringLiteral("Индекс"), QStringLiteral("Кому"),
                                  QStringLiteral("Куда (адрес)"), QStringLiteral("Куда (адрес)")}));

    next(wizard);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::SenderPage));
    auto* senders = on<QTableWidget>(wizard, "?SENDERS");
    QCOMPARE(senders->rowCount(), 2);
    QCOMPARE(senders->selectedItems().value(0)->text(), QStringLiteral("2"));

    next(wizard);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::CheckPage));
    QTRY_VERIFY(on<QLabel>(wizard, "?CHECKSUMMARY")
                    ->text()
                    .startsWith(QStringLiteral(
                        "Проверено строк: 3. Будут загружены: 2. С замечаниями: 1.")));
    auto* flagged = on<QTableWidget>(wizard, "?FLAGGED");
    // One line for each of the row's two problems.
    QCOMPARE(flagged->rowCount(), 2);
    QCOMPARE(flagged->item(0, 0)->text(), QStringLiteral("3"));
    QCOMPARE(flagged->item(0, 1)->text(), QStringLiteral("индекс «61400А» — не от 1 до 6 цифр"));
    QCOMPARE(flagged->item(1, 0)->text(), QStringLiteral("3"));
    QCOMPARE(flagged->item(1, 1)->text(), QStringLiteral("нет получателя («Кому» пусто)"));
    QAbstractButton* load = wizard->wizard()->button(QWizard::CommitButton);
    QCOMPARE(load->text(), QStringLiteral("Загрузить"));
    QVERIFY(!load->isEnabled());
    QVERIFY(recipientsOf(2).isEmpty());
    QTest::mouseClick(on<QCheckBox>(wizard, "?SKIPBAD"), Qt::LeftButton);
    QVERIFY(load->isEnabled());

    next(wizard);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::LoadPage));
    QTRY_COMPARE(
        on<QLabel>(wizard, "?LOADRESULT")->text(),
        QStringLiteral(
            "Загружено получателей: 2 (отправитель iD 2). Пропущено строк с замечаниями: 1."));
    QCOMPARE(recipientsOf(2),
             (QStringList{QStringLiteral("2 Иванов И. И. | ул. Мира, д. 1 | г. Пермь"),
                          QStringLiteral("3 ООО \"Ёлка\" | пр. Ленина; корп. 2 | г. Москва")}));
    QVERIFY(!wizard->progressWindow());
    QCOMPARE(m_bench->mdi->activeSubWindow()->widget(), wizard);
    // The browse shows them at once, under the sender it had highlighted.
    QCOMPARE(browse->highlightedSender(), 2);
    QCOMPARE(browse->recipientModel()->rowCount(), 2);
    // The rows just loaded may go into the batch of registered letters.
    auto* mark = on<QPushButton>(wizard, "?MARKLOADED");
    QVERIFY(mark->isVisible() && mark->isEnabled());
    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(globals().batch.keys(), (std::vector<RecipientKey>{{2, 2}, {2, 3}}));
    QVERIFY(!mark->isEnabled());
    globals().batch.clear();

    QTest::mouseClick(wizard->wizard()->button(QWizard::FinishButton), Qt::LeftButton);
    QTRY_VERIFY(m_bench->mdi->subWindowList().size() == 1);
}

void TestTableWizard::readingChosenByHand() {
    // A comma table whose addresses hold semicolons: detected as commas; told semicolons, the
    // preview shows the cells split there instead.
    const QString path = writeFile(QStringLiteral("t.csv"),
                                   QStringLiteral("\xFEFF"
                                                  "Кому,Адрес,Индекс\nА,ул. Мира; д. 1,614000\n")
                                       .toUtf8());
    TableWizard* wizard = openWizard();
    chooseFile(wizard, path);
    QCOMPARE(on<QLabel>(wizard, "?DETECTED")->text(),
             QStringLiteral("Файл: CSV, кодировка UTF-8, разделитель — запятая."));
    auto* preview = on<QTableWidget>(wizard, "?PREVIEW");
    QCOMPARE(preview->columnCount(), 3);
    auto* delimiter = on<QComboBox>(wizard, "?DELIMITER");
    delimiter->setFocus();
    QTest::keyClick(delimiter, Qt::Key_Down); // semicolon
    QCOMPARE(on<QLabel>(wizard, "?DETECTED")->text(),
             QStringLiteral("Файл: CSV, кодировка UTF-8, разделитель — точка с запятой."));
    QCOMPARE(preview->columnCount(), 2);
    QCOMPARE(preview->item(1, 0)->text(), QStringLiteral("А,ул. Мира"));
    auto* encoding = on<QComboBox>(wizard, "?ENCODING");
    encoding->setFocus();
    QTest::keyClick(encoding, Qt::Key_End); // Windows-1251
    QVERIFY(on<QLabel>(wizard, "?DETECTED")->text().contains(QStringLiteral("Windows-1251")));
    // UTF-8 letters read as Windows-1251: what a clerk sees when the choice is wrong.
    QVERIFY(
        preview->item(0, 0)->text().startsWith(cp1251::decode(QStringLiteral("Кому,").toUtf8())));
}

void TestTableWizard::tableWithoutHeadingsMappedByHand() {
    const QString path = writeFile(
        QStringLiteral("t.csv"),
        *cp1251::encode(QStringLiteral("Орлов;г. Тверь;170000\r\nЗуев;г. Тула;300000\r\n")));
    TableWizard* wizard = openWizard();
    chooseFile(wizard, path);
    QVERIFY(!on<QCheckBox>(wizard, "?HEADINGS")->isChecked());
    next(wizard);
    QVERIFY(!wizard->wizard()->button(QWizard::NextButton)->isEnabled());
    QCOMPARE(on<QTableWidget>(wizard, "?MAPPING")->item(0, 0)->text(), QStringLiteral("Столбец 1"));
    QCOMPARE(on<QTableWidget>(wizard, "?MAPPING")->item(0, 1)->text(), QStringLiteral("Орлов"));
    const std::pair<const char*, RecipientTarget> choices[] = {{"?MAP:1", RecipientTarget::Name},
                                                               {"?MAP:2", RecipientTarget::Address},
                                                               {"?MAP:3", RecipientTarget::Index}};
    for (const auto& [name, target] : choices) {
        auto* combo = on<QComboBox>(wizard, name);
        combo->setCurrentIndex(combo->findData(int(target)));
    }
    next(wizard);
    // No browse open: the first sender is not chosen for the clerk.
    QVERIFY(on<QTableWidget>(wizard, "?SENDERS")->selectedItems().isEmpty());
    QVERIFY(!wizard->wizard()->button(QWizard::NextButton)->isEnabled());
    on<QTableWidget>(wizard, "?SENDERS")->selectRow(0);
    next(wizard);
    QTRY_VERIFY(wizard->wizard()->button(QWizard::CommitButton)->isEnabled());
    QVERIFY(!on<QCheckBox>(wizard, "?SKIPBAD")->isVisible());
    next(wizard);
    QTRY_VERIFY(on<QLabel>(wizard, "?LOADRESULT")
                    ->text()
                    .startsWith(QStringLiteral("Загружено получателей: 2")));
    QCOMPARE(recipientsOf(1).mid(1), (QStringList{QStringLiteral("2 Орлов | г. Тверь | "),
                                                  QStringLiteral("3 Зуев | г. Тула | ")}));
}

void TestTableWizard::fileThatCannotBeRead() {
    TableWizard* wizard = openWizard();
    chooseFile(wizard, m_bench->dir.filePath(QStringLiteral("нет такого.csv")));
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::FilePage));
    QVERIFY(on<QLabel>(wizard, "?ERROR")->text().startsWith(QStringLiteral("Не удаётся открыть")));
}

void TestTableWizard::fileChosenInTheFileDialog() {
    const QString path = writeFile(QStringLiteral("t.csv"), QByteArray("Кому;Индекс\nА;614000\n"));
    TableWizard* wizard = openWizard();
    QTest::mouseClick(on<QPushButton>(wizard, "?BROWSEFILE"), Qt::LeftButton);
    auto* dialog = wizard->findChild<QFileDialog*>(QStringLiteral("?FILEDIALOG"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    emit dialog->fileSelected(path);
    dialog->close();
    QTRY_VERIFY(!wizard->findChild<QFileDialog*>(QStringLiteral("?FILEDIALOG")));
    QCOMPARE(on<QLineEdit>(wizard, "?FILE")->text(), path);
    next(wizard);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::FormatPage));
}

void TestTableWizard::tableGoneWhileReadingIsChosen() {
    const QString path = writeFile(QStringLiteral("t.csv"), QByteArray("Кому;Индекс\nА;614000\n"));
    TableWizard* wizard = openWizard();
    chooseFile(wizard, path);
    QVERIFY(QFile::remove(path));
    auto* delimiter = on<QComboBox>(wizard, "?DELIMITER");
    delimiter->setFocus();
    QTest::keyClick(delimiter, Qt::Key_Down);
    QVERIFY(
        on<QLabel>(wizard, "?DETECTED")->text().startsWith(QStringLiteral("Не удаётся открыть")));
    QCOMPARE(on<QTableWidget>(wizard, "?PREVIEW")->rowCount(), 0);
    QVERIFY(!on<QCheckBox>(wizard, "?HEADINGS")->isEnabled());
    QVERIFY(!wizard->wizard()->button(QWizard::NextButton)->isEnabled());
    // Back on its place, the table reads again.
    writeFile(QStringLiteral("t.csv"), QByteArray("Кому;Индекс\nА;614000\n"));
    QTest::keyClick(delimiter, Qt::Key_Up);
    QCOMPARE(on<QTableWidget>(wizard, "?PREVIEW")->rowCount(), 2);
    QVERIFY(on<QCheckBox>(wizard, "?HEADINGS")->isEnabled());
    QVERIFY(wizard->wizard()->button(QWizard::NextButton)->isEnabled());
}

void TestTableWizard::loadsTheTableAsChecked() {
    const QString path =
        writeFile(QStringLiteral("t.csv"), QByteArray("Кому;Индекс\nА;614000\nБ;101000\n"));
    TableWizard* wizard = openWizard();
    chooseFile(wizard, path);
    next(wizard);
    next(wizard);
    on<QTableWidget>(wizard, "?SENDERS")->selectRow(1);
    next(wizard);
    QTRY_VERIFY(wizard->wizard()->button(QWizard::CommitButton)->isEnabled());
    // Saved again, with a row that was never checked, while the clerk read the checks.
    writeFile(QStringLiteral("t.csv"), QByteArray("Кому;Индекс\nВ;61400А\nА;614000\nБ;101000\n"));
    next(wizard);
    QTRY_VERIFY(on<QLabel>(wizard, "?LOADRESULT")
                    ->text()
                    .startsWith(QStringLiteral("Загружено получателей: 2")));
    QCOMPARE(recipientsOf(2),
             (QStringList{QStringLiteral("2 А |  | "), QStringLiteral("3 Б |  | ")}));
}

void TestTableWizard::copyOfTheTableHasNoName() {
    // Names and addresses in clear would stay behind a crash in a named copy.
    QTemporaryDir temporary;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString path =
        writeFile(QStringLiteral("t.csv"), QByteArray("Кому;Индекс\nА;614000\nБ;101000\n"));
    TableWizard* wizard = openWizard();
    chooseFile(wizard, path);
    const QStringList left =
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    qputenv("TMPDIR", saved);
    QCOMPARE(wizard->wizard()->currentId(), int(TableWizard::FormatPage));
    QCOMPARE(left, QStringList());
}

void TestTableWizard::cancelledLoadWritesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel in the progress window") << QStringLiteral("cancel");
    QTest::newRow("progress window closed") << QStringLiteral("close progress");
    QTest::newRow("wizard closed") << QStringLiteral("close wizard");
}

void TestTableWizard::cancelledLoadWritesNothing() {
    QFETCH(QString, how);
    QString text = QStringLiteral("Кому;Индекс\n");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("Получатель %1;614000\n").arg(i);
    TableWizard* wizard = openWizard();
    chooseFile(wizard, writeFile(QStringLiteral("t.csv"), text.toUtf8()));
    next(wizard);
    next(wizard);
    on<QTableWidget>(wizard, "?SENDERS")->selectRow(1);
    next(wizard);
    QTRY_VERIFY(wizard->wizard()->button(QWizard::CommitButton)->isEnabled());
    next(wizard);
    QPointer<QProgressDialog> progress = wizard->progressWindow();
    QVERIFY(progress);
    QVERIFY(progress->isVisible());
    QVERIFY(!wizard->wizard()->isEnabled());
    QCoreApplication::processEvents(); // a few rows written
    QVERIFY(progress);
    if (how == QStringLiteral("cancel")) {
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else if (how == QStringLiteral("close progress")) {
        progress->parentWidget()->close();
    } else {
        QPointer<TableWizard> closing = wizard;
        wizard->parentWidget()->close();
        QTRY_VERIFY(!closing);
        QTRY_VERIFY(!progress);
        QVERIFY(recipientsOf(2).isEmpty());
        return;
    }
    QTRY_COMPARE(on<QLabel>(wizard, "?LOADRESULT")->text(),
                 QStringLiteral("Загрузка отменена: ничего не записано."));
    QVERIFY(on<QPushButton>(wizard, "?MARKLOADED")->isHidden());
    QVERIFY(wizard->wizard()->isEnabled());
    QTRY_VERIFY(!wizard->progressWindow());
    QVERIFY(recipientsOf(2).isEmpty());
    // The numbers it took are free again.
    QCOMPARE(m_bench->addRecipient(2, QStringLiteral("После")), 2);
}

void TestTableWizard::opensWholeInAFrameOf1024x768() {
    TableWizard* wizard = openWizard();
    QMdiSubWindow* frame = m_bench->mdi->activeSubWindow();
    QVERIFY(frame && frame->widget() == wizard);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Загрузка получателей из таблицы"));
    QCOMPARE(m_bench->help->currentTopic(), QStringLiteral("LoadTable"));
    const QRect area = m_bench->mdi->viewport()->rect();
    QVERIFY2(area.contains(frame->geometry()), "the wizard does not fit the frame of 1024 × 768");
    for (QWizard::WizardButton b : {QWizard::NextButton, QWizard::CancelButton}) {
        QWidget* button = wizard->wizard()->button(b);
        const QRect at(button->mapTo(m_bench->mdi->viewport(), QPoint(0, 0)), button->size());
        QVERIFY(area.contains(at));
    }
}

QTEST_MAIN(TestTableWizard)
#include "tst_tablewizard.moc"
