#pragma once

#include "ControlTable.h"

#include <QHash>
#include <QString>

class QTabWidget;
class QWidget;

// Builds a form's controls onto one tab of its sheet. Positions in the tables are the
// window's, as the forms are designed; they are moved onto the tab page here.
QHash<QString, QWidget*> buildOnSheetPage(QTabWidget& sheet, const QString& tabTitle,
                                          QPoint sheetDlu, std::span<const ControlSpec> controls);

// A prompt or caption: a text control at a window position.
ControlSpec prompt(const QString& name, const QString& text, int x, int y, int points = 8,
                   int weight = 700, std::optional<QColor> colour = {});
