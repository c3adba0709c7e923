#include "layouts/LayoutForm.h"

#include "layouts/LayoutMap.h"
#include "layouts/LayoutPreview.h"
#include "printing/LayoutProof.h"
#include "printing/PdfName.h"
#include "printing/PdfTarget.h"
#include "printing/ui/FontChoiceDialog.h"
#include "printing/ui/PreviewWindow.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "ui/DialogUnits.h"
#include "ui/PlaceBeside.h"
#include "ui/context/Context.h"
#include "ui/context/Globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace tarvi {

namespace {
constexpr QSize kDesign(535, 293);
const QString kFontTitle = QStringLiteral("Выбрать шрифт для печати");
} // namespace

LayoutForm::LayoutForm(Context& context, HelpSystem* help, QWidget* parent)
    : RecordForm(context, context.files().lastRelation(), QStringLiteral("UpdateLast"),
                 QStringLiteral("Updatekomu"), help) {
    setParent(parent);
    setObjectName(QStringLiteral("UPDATELAST"));
    setDesign(QStringLiteral("icon.ico"), 9, kDesign);
    const auto table = layoutmap::controls();
    build(table);
    bindControls(table);
    connect(&control<QAbstractButton>(QStringLiteral("?BUTTON4")), &QAbstractButton::clicked, this,
            [this] { chooseFont(las::FontGroup::OT); });
    connect(&control<QAbstractButton>(QStringLiteral("?BUTTON4:2")), &QAbstractButton::clicked,
            this, [this] { chooseFont(las::FontGroup::KM); });
    connect(&control<QAbstractButton>(QStringLiteral("?PAGEVIEW")), &QAbstractButton::clicked, this,
            &LayoutForm::showPiece);
    connect(&control<QAbstractButton>(QStringLiteral("?TESTPAGE")), &QAbstractButton::clicked, this,
            &LayoutForm::printProof);
    // The piece beside the form follows the tab and the box in hand.
    connect(&control<QTabWidget>(layoutmap::kSheet), &QTabWidget::currentChanged, this,
            &LayoutForm::refreshPiece);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            refreshPiece();
    });
    connectButtons(&control<QAbstractButton>(QStringLiteral("?OK")),
                   &control<QAbstractButton>(QStringLiteral("?CANCEL")),
                   &control<QAbstractButton>(QStringLiteral("?HELP")));
    begin();
}

LayoutForm::~LayoutForm() {
    if (m_piece && m_piece->parentWidget())
        m_piece->parentWidget()->close();
}

QWidget* LayoutForm::firstControl() const {
    return control(layoutmap::xName(las::Otkogo1));
}

FontChoiceDialog* LayoutForm::fontDialog() const {
    return findChild<FontChoiceDialog*>();
}

void LayoutForm::chooseFont(las::FontGroup group) {
    // The group goes to the dialog through the hand-over values and comes back through them.
    // The addressee's character set is not handed over: the dialog opens on whatever the last
    // one left there.
    Globals& g = globals();
    const StoredFont stored = las::font(buffer(), group);
    g.typeface = stored.face;
    g.fontSize = stored.size;
    g.fontColor = stored.color;
    g.fontStyle = stored.style;
    if (group == las::FontGroup::OT)
        g.charset = stored.charset;
    chooseHandedOverFont(*this, kFontTitle, [this, group] {
        // Stored back whatever the answer; the addressee's lines always print Cyrillic.
        const Globals& g = globals();
        const std::int32_t charset =
            group == las::FontGroup::OT ? g.charset : StoredFont::kCyrillic;
        las::setFont(buffer(), group, {g.typeface, g.fontSize, g.fontStyle, charset, g.fontColor});
    });
}

void LayoutForm::edited(FieldBinding& binding) {
    RecordForm::edited(binding);
    refreshPiece();
}

const SampleAddress& LayoutForm::sample() {
    if (!m_sample)
        m_sample = SampleAddress::current(context().files());
    return *m_sample;
}

las::Report LayoutForm::currentPiece() const {
    if (control<QTabWidget>(layoutmap::kSheet).currentWidget() == control(layoutmap::kEnvelopeTab))
        return las::Report::Envelope;
    return m_lastNotificationSide;
}

void LayoutForm::refreshPiece() {
    // A box of the notification tab tells which side the clerk is fitting.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        for (int p = las::Tip; p < las::PosCount; ++p) {
            const auto pos = las::Pos(p);
            QWidget* x = control(layoutmap::xName(pos));
            QWidget* y = control(layoutmap::yName(pos));
            if (x->isAncestorOf(focused) || y->isAncestorOf(focused) || focused == x ||
                focused == y)
                m_lastNotificationSide = las::position(pos).report;
        }
    }
    if (!m_piece)
        return;
    static const QString kNames[] = {QStringLiteral("Конверт"),
                                     QStringLiteral("Уведомление, лицевая сторона"),
                                     QStringLiteral("Уведомление, обратная сторона")};
    const las::Report piece = currentPiece();
    const std::vector<Page> pages = piecesFor(buffer(), sample());
    m_piece->showPage(pages[std::size_t(piece)], kNames[int(piece)], sample().sample);
}

LayoutPreview* LayoutForm::showPiece() {
    if (!m_piece) {
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        m_piece = new LayoutPreview;
        m_piece->setWindowIcon(windowIcon());
        if (frame && frame->mdiArea()) {
            QMdiSubWindow* beside = frame->mdiArea()->addSubWindow(m_piece);
            beside->setAttribute(Qt::WA_DeleteOnClose);
            beside->resize(dlu::toPx(QSize(260, 180)));
            placeWithRoomBeside(*frame, *beside);
            beside->show();
            frame->mdiArea()->setActiveSubWindow(frame);
            // Over the form, the piece stays in view when the clerk clicks into the form.
            connect(frame, &QMdiSubWindow::windowStateChanged, beside,
                    [beside](Qt::WindowStates, Qt::WindowStates now) {
                        if (now & Qt::WindowActive)
                            beside->raise();
                    });
        } else {
            m_piece->setAttribute(Qt::WA_DeleteOnClose);
            m_piece->show();
        }
    }
    // Asked for again, it comes to the front, restored if it was minimised.
    if (auto* beside = qobject_cast<QMdiSubWindow*>(m_piece->parentWidget())) {
        if (beside->isMinimized())
            beside->showNormal();
        beside->raise();
    } else {
        m_piece->raise();
    }
    refreshPiece();
    return m_piece;
}

PreviewWindow* LayoutForm::printProof() {
    std::vector<Page> proofs;
    for (Page& page : piecesFor(buffer(), sample()))
        proofs.push_back(layoutproof::proof(std::move(page)));
    auto* preview =
        new PreviewWindow(std::move(proofs), filesProtectedFromPdf(context().files().directory()),
                          context().reporter());
    preview->setProposedFileName(proposedPdfName(QStringLiteral("Пробная печать"),
                                                 buffer().text(las::NAME), QDate::currentDate()));
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea()) {
        QMdiSubWindow* window = frame->mdiArea()->addSubWindow(preview);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showMaximized();
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    }
    return preview;
}

} // namespace tarvi
