/*
 * Builds a form's controls onto a new tab page of a sheet, shifting each position from window
 * coordinates to the page's. For example, a control at (50, 40) on a sheet at (2, 2) lands at
 * (50−2−2, 40−2−14) = (46, 24). prompt() makes a text control with no size.
 */
#include "FormPage.h"

#include <QTabWidget>

namespace {
// Where a tab page's contents begin inside the sheet, in dialog units.
constexpr int kPageInsetX = 2;
constexpr int kPageInsetY = 14;
} // namespace

QHash<QString, QWidget*> buildOnSheetPage(QTabWidget& sheet, const QString& tabTitle,
                                          QPoint sheetDlu, std::span<const ControlSpec> controls) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("?TAB:") + tabTitle);
    sheet.addTab(page, tabTitle);
    // The controls are copied so that the caller's table keeps its window positions.
    std::vector<ControlSpec> moved(controls.begin(), controls.end());
    for (ControlSpec& c : moved)
        c.dlu.translate(-sheetDlu.x() - kPageInsetX, -sheetDlu.y() - kPageInsetY);
    return buildControls(*page, moved);
}

ControlSpec prompt(const QString& name, const QString& text, int x, int y, int points,
                   int weight, std::optional<QColor> colour) {
    return {name, ControlSpec::Kind::Text, QRect(x, y, 0, 0), text, QString(), points, weight,
            false, colour};
}
