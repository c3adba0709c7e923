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
#include <cstdlib>
#include <vector>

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

// The weight and slant a face's style gives a font, as the box's font has them: an oblique style
// is slanted as an italic one is, though the font database calls only the latter italic.
struct StyleLook {
    int weight;
    bool slanted;
};

StyleLook lookOf(const QString& family, const QString& style) {
    const QFont font = QFontDatabase::font(family, style, 12);
    return {font.weight(), font.italic()};
}

// The font handed to Qt's font box, with the installed style that matches its weight and
// slant named: translated, the box matches style names wrongly and shows "Bold Italic" for a
// plain font.
QFont withStyleName(QFont font) {
    const QString family = font.family();
    for (const QString& style : QFontDatabase::styles(family)) {
        const StyleLook look = lookOf(family, style);
        if (look.weight == font.weight() && look.slanted == font.italic()) {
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

// The row of `styles` (the installed names of one face's styles) nearest to `weight` and
// `italic`: the same, else the face's regular style, else the plain style nearest in weight.
int nearestStyle(const QString& family, const QStringList& styles, int weight, bool italic) {
    std::vector<StyleLook> looks;
    for (const QString& style : styles)
        looks.push_back(lookOf(family, style));
    const auto rowWhere = [&](auto fits) {
        for (int row = 0; row < int(looks.size()); ++row)
            if (fits(looks[std::size_t(row)].weight, looks[std::size_t(row)].slanted))
                return row;
        return -1;
    };
    if (const int same = rowWhere([&](int w, bool i) { return w == weight && i == italic; });
        same >= 0)
        return same;
    if (const int regular = rowWhere([](int w, bool i) { return w == QFont::Normal && !i; });
        regular >= 0)
        return regular;
    int nearest = -1;
    int distance = 0;
    for (int row = 0; row < int(looks.size()); ++row) {
        if (looks[std::size_t(row)].slanted)
            continue;
        const int d = std::abs(looks[std::size_t(row)].weight - weight);
        if (nearest < 0 || d < distance) {
            nearest = row;
            distance = d;
        }
    }
    return nearest >= 0 ? nearest : 0;
}

} // namespace

// Keeps the clerk's weight and slant when the face changes. Left alone, the box looks for the
// last style's own name among the new face's ("Book" among "Regular", "Italic", …) and, not
// finding it, takes the face's first style: italic as often as not.
class FontChoiceDialog::StyleKeeper : public QObject {
  public:
    StyleKeeper(QListView& faces, QListView& styles, const QFont& initial)
        : QObject(&faces), m_faces(faces), m_styles(styles) {
        keep(initial);
        m_family = faces.currentIndex().data().toString();
        // A style chosen within the same face is the clerk's; one set while the face changes
        // is the box's guess, put right in faceChanged.
        connect(styles.selectionModel(), &QItemSelectionModel::currentChanged, this,
                &StyleKeeper::styleChanged);
        // Connected after the box's own handler, so the box has listed the face's styles.
        connect(faces.selectionModel(), &QItemSelectionModel::currentChanged, this,
                &StyleKeeper::faceChanged);
    }

    // The font about to be set from outside: its face and style are the ones to keep. A style
    // named is taken as the face has it, whatever weight the font was given.
    void keep(const QFont& font) {
        m_family = font.family();
        const StyleLook look = font.styleName().isEmpty() ? StyleLook{font.weight(), font.italic()}
                                                          : lookOf(font.family(), font.styleName());
        m_weight = look.weight;
        m_italic = look.slanted;
    }

  private:
    void styleChanged(const QModelIndex& style) {
        const QString family = m_faces.currentIndex().data().toString();
        if (!style.isValid() || family != m_family || m_settling)
            return;
        const StyleLook look = lookOf(family, style.data().toString());
        m_weight = look.weight;
        m_italic = look.slanted;
    }

    void faceChanged(const QModelIndex& face) {
        if (!face.isValid())
            return;
        m_family = face.data().toString();
        QAbstractItemModel* model = m_styles.model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        if (names.isEmpty())
            return;
        m_settling = true;
        m_styles.setCurrentIndex(
            model->index(nearestStyle(m_family, names, m_weight, m_italic), 0));
        m_settling = false;
    }

    QListView& m_faces;
    QListView& m_styles;
    QString m_family;
    int m_weight = QFont::Normal;
    bool m_italic = false;
    bool m_settling = false; // while a style is put in for the one kept
};

namespace {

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
    if (const auto lists = m_fontBox->findChildren<QListView*>(Qt::FindDirectChildrenOnly);
        lists.size() == 3)
        m_styleKeeper = new StyleKeeper(*lists[0], *lists[1], m_fontBox->currentFont());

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

void FontChoiceDialog::setCurrentFont(const QFont& font) {
    const QFont named = font.styleName().isEmpty() ? withStyleName(font) : font;
    if (m_styleKeeper)
        m_styleKeeper->keep(named);
    m_fontBox->setCurrentFont(named);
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
