#include "printing/ui/CalibrationWindow.h"

#include "printing/Calibration.h"
#include "printing/EnvelopeReport.h"
#include "printing/LayoutProof.h"
#include "printing/NotificationBack.h"
#include "printing/NotificationFront.h"
#include "printing/QueueDocument.h"
#include "printing/StationPrinters.h"
#include "storage/Reporter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>

namespace tarvi {

namespace {

const QString kTitle = QStringLiteral("Калибровка принтера");

// The blank page of a piece, as the piece prints.
Page blankPage(las::Report piece) {
    Page page;
    switch (piece) {
    case las::Report::Envelope:
        page = Page{envelope::kPaperWidth,
                    envelope::kPaperLength,
                    PageOrientation::Landscape,
                    QStringLiteral("конверт"),
                    {}};
        break;
    case las::Report::Front:
        page = Page{notification::kFrontPaperWidth,
                    notification::kFrontPaperLength,
                    PageOrientation::Portrait,
                    QStringLiteral("уведомление, лицевая сторона"),
                    {}};
        break;
    case las::Report::Back:
        page = Page{notification::kBackPaperWidth,
                    notification::kBackPaperLength,
                    PageOrientation::Portrait,
                    QStringLiteral("уведомление, оборотная сторона"),
                    {}};
        break;
    }
    page.piece = piece;
    return page;
}

QString mm(double value) {
    return QLocale(QLocale::Russian).toString(value, 'f', 1);
}

QDoubleSpinBox* measure(QWidget* parent, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setLocale(QLocale(QLocale::Russian));
    box->setDecimals(1);
    box->setRange(0, 400);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

} // namespace

CalibrationWindow::CalibrationWindow(Reporter& reporter, QWidget* parent)
    : QDialog(parent), m_reporter(reporter) {
    setObjectName(QStringLiteral("CALIBRATION"));
    setWindowTitle(kTitle);
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("?PRINTER"));
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    m_piece = new QComboBox(this);
    m_piece->setObjectName(QStringLiteral("?PIECE"));
    m_piece->addItem(QStringLiteral("Конверт"), int(las::Report::Envelope));
    m_piece->addItem(QStringLiteral("Уведомление: лицевая сторона"), int(las::Report::Front));
    m_piece->addItem(QStringLiteral("Уведомление: оборотная сторона"), int(las::Report::Back));
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("?CURRENT"));
    m_current->setWordWrap(true);
    m_aAcross = measure(this, QStringLiteral("?A:ACROSS"));
    m_aDown = measure(this, QStringLiteral("?A:DOWN"));
    m_bAcross = measure(this, QStringLiteral("?B:ACROSS"));
    m_bDown = measure(this, QStringLiteral("?B:DOWN"));

    auto* steps = new QLabel(
        QStringLiteral("1. Напечатайте пробу на этом принтере.\n"
                       "2. Линейкой измерьте, где легли центры крестов A и B: вправо и вниз "
                       "от левого верхнего угла листа (конверт — лёжа, как он читается).\n"
                       "3. Введите четыре числа и сохраните поправку."),
        this);
    steps->setWordWrap(true);
    auto* print = new QPushButton(QStringLiteral("Печатать пробу"), this);
    print->setObjectName(QStringLiteral("?PRINT"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save =
        buttons->addButton(QStringLiteral("Сохранить поправку"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("?SAVE"));
    buttons->addButton(QDialogButtonBox::Close);

    auto* form = new QFormLayout(this);
    form->addRow(steps);
    form->addRow(QStringLiteral("&Принтер:"), m_printer);
    form->addRow(QStringLiteral("&Бланк:"), m_piece);
    form->addRow(m_current);
    form->addRow(print);
    form->addRow(QStringLiteral("Крест A, вправо:"), m_aAcross);
    form->addRow(QStringLiteral("Крест A, вниз:"), m_aDown);
    form->addRow(QStringLiteral("Крест B, вправо:"), m_bAcross);
    form->addRow(QStringLiteral("Крест B, вниз:"), m_bDown);
    form->addRow(buttons);

    connect(print, &QPushButton::clicked, this, &CalibrationWindow::printProof);
    connect(save, &QPushButton::clicked, this, &CalibrationWindow::saveCorrection);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_printer, &QComboBox::currentIndexChanged, this, &CalibrationWindow::showCurrent);
    connect(m_piece, &QComboBox::currentIndexChanged, this, [this] {
        const QString last = stationprinters::lastPrinter(piece());
        if (m_printer->findText(last) >= 0)
            m_printer->setCurrentText(last);
        showCurrent();
    });
    const QString last = stationprinters::lastPrinter(las::Report::Envelope);
    const QString chosen =
        m_printer->findText(last) >= 0 ? last : QPrinterInfo::defaultPrinterName();
    if (m_printer->findText(chosen) >= 0)
        m_printer->setCurrentText(chosen);
    showCurrent();
}

las::Report CalibrationWindow::piece() const {
    return las::Report(m_piece->currentData().toInt());
}

QString CalibrationWindow::printer() const {
    return m_printer->currentText();
}

void CalibrationWindow::showCurrent() {
    const PrinterProfile p = stationprinters::profile(printer(), piece());
    m_current->setText(
        p.isIdentity()
            ? QStringLiteral("Поправки для этого принтера и бланка нет.")
            : QStringLiteral("Поправка сейчас: сдвиг вправо %1 мм, вниз %2 мм, масштаб %3 %.")
                  .arg(mm(p.acrossTenths / 10.0), mm(p.downTenths / 10.0),
                       mm(p.scaleTenths / 10.0)));
    // The measures start where the crosses are meant to fall.
    const Page page = blankPage(piece());
    const MmPoint a = layoutproof::crossA(page);
    const MmPoint b = layoutproof::crossB(page);
    m_aAcross->setValue(a.x.value);
    m_aDown->setValue(a.y.value);
    m_bAcross->setValue(b.x.value);
    m_bDown->setValue(b.y.value);
}

bool CalibrationWindow::printProof() {
    if (printer().isEmpty()) {
        m_reporter.report({0, Message::Kind::Notice, kTitle,
                           QStringLiteral("На этом рабочем месте нет ни одного принтера.")});
        return false;
    }
    QueueDocument job(printer(), QStringLiteral("Калибровка"), 1);
    if (!job.add(layoutproof::proof(blankPage(piece()))) || !job.finish()) {
        m_reporter.report({0, Message::Kind::Notice, kTitle, job.errorText()});
        return false;
    }
    stationprinters::setLastPrinter(piece(), printer());
    return true;
}

bool CalibrationWindow::saveCorrection() {
    const Page page = blankPage(piece());
    const PrinterProfile used = stationprinters::profile(printer(), piece());
    QString error;
    const std::optional<PrinterProfile> found =
        calibration::fromCrosses(layoutproof::crossA(page), layoutproof::crossB(page), used,
                                 {{Mm(m_aAcross->value()), Mm(m_aDown->value())},
                                  {Mm(m_bAcross->value()), Mm(m_bDown->value())}},
                                 error);
    if (!found) {
        m_reporter.report({0, Message::Kind::Notice, kTitle, error});
        return false;
    }
    stationprinters::setProfile(printer(), piece(), *found);
    showCurrent();
    if (m_reporter.report({0, Message::Kind::Question, kTitle,
                           QStringLiteral("Поправка сохранена. Напечатать пробу ещё раз, чтобы "
                                          "проверить, что кресты легли на место?")}))
        printProof();
    return true;
}

} // namespace tarvi
