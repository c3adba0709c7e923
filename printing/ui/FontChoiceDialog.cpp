#include "printing/ui/FontChoiceDialog.h"

#include "printing/FontResolution.h"
#include "printing/ui/FontStyleNames.h"
#include "ui/context/Globals.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tarvi {

namespace {

// The Windows character sets a font may be asked for, by their numbers.
struct CharacterSet {
    std::int32_t number;
    const char* name;
};

constexpr CharacterSet kCharacterSets[] = {
    {204, "Кириллица"}, {0, "Западный"},   {238, "Центральноевропейский"},
    {161, "Греческий"}, {162, "Турецкий"}, {186, "Балтийский"},
    {177, "Иврит"},     {178, "Арабский"}, {163, "Вьетнамский"},
    {222, "Тайский"},   {2, "Символ"},     {255, "OEM/DOS"},
};

// The font handed to Qt's font box, with the installed style that matches its weight and
// slant named: translated, the box matches style names wrongly and shows "Bold Italic" for a
// plain font.
QFont withStyleName(QFont font) {
    const QString family = font.family();
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::weight(family, style) == font.weight() &&
            QFontDatabase::italic(family, style) == font.italic()) {
            font.setStyleName(style);
            break;
        }
    }
    return font;
}

// Shows the box's style names in Russian; the box goes on matching the fonts' own names.
class RussianStyleNames : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return russianStyleName(value.toString());
    }
};

void showStylesInRussian(QFontDialog& box) {
    // The box's lists and lines are its faces', styles' and sizes', in that order.
    const auto lists = box.findChildren<QListView*>(Qt::FindDirectChildrenOnly);
    const auto lines = box.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    if (lists.size() != 3 || lines.size() != 3)
        return;
    lists[1]->setItemDelegate(new RussianStyleNames(lists[1]));
    QLineEdit* chosen = lines[1];
    const auto translate = [chosen] {
        const QSignalBlocker quiet(chosen);
        chosen->setText(russianStyleName(chosen->text()));
    };
    QObject::connect(chosen, &QLineEdit::textChanged, chosen, translate);
    translate();
}

QIcon swatch(const QColor& color) {
    QPixmap pixmap(24, 14);
    pixmap.fill(color);
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

FontChoiceDialog::FontChoiceDialog(const QString& title, const StoredFont& initial, QWidget* parent)
    : QDialog(parent), m_initial(initial), m_color(initial.color) {
    setObjectName(QStringLiteral("?FONT:DIALOG"));
    setWindowTitle(title);

    m_fontBox = new QFontDialog(withStyleName(fonts::toQFont(initial)), this);
    m_fontBox->setOptions(QFontDialog::NoButtons);
    m_fontBox->setWindowFlags(Qt::Widget);
    // The box is a dialog of its own, and its lists end it on Enter: Enter and Esc would end
    // it alone, leaving this one without its lists. They end this one instead, seen before
    // the box's own filters see them.
    m_fontBox->installEventFilter(this);
    for (QWidget* part : m_fontBox->findChildren<QWidget*>())
        part->installEventFilter(this);
    // Cyrillic faces, with a Cyrillic sample: what the addresses are written in.
    for (QComboBox* box : m_fontBox->findChildren<QComboBox*>()) {
        const int cyrillic =
            box->findText(QFontDatabase::writingSystemName(QFontDatabase::Cyrillic));
        if (cyrillic >= 0) {
            box->setCurrentIndex(cyrillic);
            // The box follows its writing system only when it is chosen, not when it is set.
            emit box->activated(cyrillic);
        }
    }
    showStylesInRussian(*m_fontBox);

    m_colorButton = new QPushButton(QStringLiteral("Цвет..."), this);
    m_colorButton->setObjectName(QStringLiteral("?FONT:COLOR"));
    connect(m_colorButton, &QPushButton::clicked, this, &FontChoiceDialog::chooseColor);

    m_charsets = new QComboBox(this);
    m_charsets->setObjectName(QStringLiteral("?FONT:CHARSET"));
    for (const CharacterSet& set : kCharacterSets)
        m_charsets->addItem(QString::fromUtf8(set.name), set.number);
    if (m_charsets->findData(initial.charset) < 0)
        m_charsets->addItem(QStringLiteral("Набор %1").arg(initial.charset), initial.charset);
    m_charsets->setCurrentIndex(m_charsets->findData(initial.charset));

    auto* choices = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("Цвет:"), this);
    choices->addWidget(colorLabel);
    choices->addWidget(m_colorButton);
    choices->addSpacing(16);
    auto* charsetLabel = new QLabel(QStringLiteral("&Набор символов:"), this);
    charsetLabel->setBuddy(m_charsets);
    choices->addWidget(charsetLabel);
    choices->addWidget(m_charsets);
    choices->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fontBox);
    layout->addLayout(choices);
    layout->addWidget(buttons);
    showColor();
}

bool FontChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inBox = widget && (widget == m_fontBox || m_fontBox->isAncestorOf(widget));
    if (inBox && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

StoredFont FontChoiceDialog::font() const {
    StoredFont chosen = fonts::fromQFont(m_fontBox->currentFont());
    if (!m_initial.face.trimmed().isEmpty() &&
        chosen.face == fonts::installedFamily(m_initial.face))
        chosen.face = m_initial.face;
    chosen.color = m_color;
    chosen.charset = m_charsets->currentData().toInt();
    return chosen;
}

void FontChoiceDialog::setColor(std::int32_t color) {
    m_color = color;
    showColor();
}

QColorDialog* FontChoiceDialog::colorDialog() const {
    return findChild<QColorDialog*>();
}

void FontChoiceDialog::chooseColor() {
    auto* dialog = new QColorDialog(fonts::toQColor(m_color), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Цвет шрифта"));
    connect(dialog, &QColorDialog::colorSelected, this,
            [this](const QColor& color) { setColor(fonts::fromQFont(QFont(), color).color); });
    dialog->open();
}

void FontChoiceDialog::showColor() {
    m_colorButton->setIcon(swatch(fonts::toQColor(m_color)));
    m_colorButton->setToolTip(m_color == StoredFont::kDefaultColor
                                  ? QStringLiteral("Цвет по умолчанию")
                                  : fonts::toQColor(m_color).name());
}

FontChoiceDialog* chooseHandedOverFont(QWidget& parent, const QString& title,
                                       std::function<void()> then) {
    const Globals& g = globals();
    auto* dialog = new FontChoiceDialog(
        title, {g.typeface, g.fontSize, g.fontStyle, g.charset, g.fontColor}, &parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, &parent,
                     [dialog, then = std::move(then)](int result) {
                         if (result == QDialog::Accepted) {
                             const StoredFont chosen = dialog->font();
                             Globals& g = globals();
                             g.typeface = chosen.face.left(31);
                             g.fontSize = chosen.size;
                             g.fontStyle = chosen.style;
                             g.fontColor = chosen.color;
                             g.charset = chosen.charset;
                         }
                         if (then)
                             then();
                     });
    dialog->open();
    return dialog;
}

} // namespace tarvi
