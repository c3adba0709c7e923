#pragma once

#include "storage/Schema.h"

#include <QDialog>
#include <functional>

class QColorDialog;
class QComboBox;
class QFontDialog;
class QPushButton;

namespace tarvi {

// The font dialog of the lists and the print layouts: Qt's font choice (face, size, weight,
// italic, underline, strike-out) with the colour and the character set beside it, under the
// title its caller gives. Opened, not run: read font() once it is accepted.
class FontChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    FontChoiceDialog(const QString& title, const StoredFont& initial, QWidget* parent = nullptr);

    // The font as chosen. A face left as it was keeps its stored name ("Arial CYR"), not
    // the name of the installed font that stands in for it.
    StoredFont font() const;

    // Sets the font shown, its style kept as the clerk's choice when the face changes next.
    void setCurrentFont(const QFont& font);
    QFontDialog* fontBox() const { return m_fontBox; }
    QComboBox* characterSets() const { return m_charsets; }
    void setColor(std::int32_t color);
    // The colour picker, open while the clerk chooses a colour, otherwise null.
    QColorDialog* colorDialog() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class StyleKeeper;

    void chooseColor();
    void showColor();

    StoredFont m_initial;
    std::int32_t m_color;
    QFontDialog* m_fontBox;
    QPushButton* m_colorButton;
    QComboBox* m_charsets;
    StyleKeeper* m_styleKeeper = nullptr;
};

// Opens the font dialog on the font hand-over values (TYPEFACE, FONTSIZE, FONTSTYLE, CHARSET,
// FONTCOLOR) through which windows pass a font to the dialog and back: an accepted choice goes
// into them, and `then` runs once the dialog has closed, whatever the answer.
FontChoiceDialog* chooseHandedOverFont(QWidget& parent, const QString& title,
                                       std::function<void()> then);

} // namespace tarvi
