#include "LayoutForm.h"

#include "Context.h"
#include "FontChoiceDialog.h"
#include "Globals.h"
#include "LayoutMap.h"
#include "Schema.h"

#include <QAbstractButton>

namespace {
constexpr QSize kDesign(535, 293);
const QString kFontTitle = QStringLiteral("Выбрать шрифт для печати");
} // namespace

LayoutForm::LayoutForm(Context& context, HelpSystem* help, QWidget* parent)
    : RecordForm(context, context.files().lastRelation(), QStringLiteral("UpdateLast"),
                 QStringLiteral("Updatekomu"), help) {
    setParent(parent);
    setObjectName(QStringLiteral("UPDATELAST"));
    setUpWindow(*this, QStringLiteral("icon.ico"), 9, kDesign);
    const auto table = layoutmap::controls();
    build(table);
    bindControls(table);
    connect(&control<QAbstractButton>(QStringLiteral("?BUTTON4")), &QAbstractButton::clicked, this,
            [this] { chooseFont(las::FontGroup::OT); });
    connect(&control<QAbstractButton>(QStringLiteral("?BUTTON4:2")), &QAbstractButton::clicked, this,
            [this] { chooseFont(las::FontGroup::KM); });
    connectButtons(&control<QAbstractButton>(QStringLiteral("?OK")),
                   &control<QAbstractButton>(QStringLiteral("?CANCEL")),
                   &control<QAbstractButton>(QStringLiteral("?HELP")));
    begin();
}

QWidget* LayoutForm::firstControl() const { return control(layoutmap::xName(las::Otkogo1)); }

FontChoiceDialog* LayoutForm::fontDialog() const { return findChild<FontChoiceDialog*>(); }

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
    auto* dialog = new FontChoiceDialog(kFontTitle, {g.typeface, g.fontSize, g.fontStyle, g.charset, g.fontColor}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, group](int result) {
        Globals& g = globals();
        if (result == QDialog::Accepted) {
            const StoredFont chosen = dialog->font();
            g.typeface = chosen.face.left(31);
            g.fontSize = chosen.size;
            g.fontStyle = chosen.style;
            g.fontColor = chosen.color;
            g.charset = chosen.charset;
        }
        // Stored back whatever the answer; the addressee's lines always print Cyrillic.
        const std::int32_t charset = group == las::FontGroup::OT ? g.charset : StoredFont::kCyrillic;
        las::setFont(buffer(), group, {g.typeface, g.fontSize, g.fontStyle, charset, g.fontColor});
    });
    dialog->open();
}

void LayoutForm::resizeEvent(QResizeEvent* event) {
    RecordForm::resizeEvent(event);
    ProportionalResizer(*this, kDesign).apply();
}
