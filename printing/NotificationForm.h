#pragma once

#include "printing/CurrentLayout.h"
#include "printing/PageModel.h"
#include "storage/Schema.h"

#include <QChar>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace tarvi {

// What the two sides of form 119 share: the report's default font, the check marks that the
// layout moves onto the pre-printed box of the field's value, and the six one-character index
// cells.
namespace notification {

inline const QString kJobTitle = QStringLiteral("komu Report");

// The report's default font: "Arial" 8 pt bold, black, Cyrillic.
StoredFont reportFont();
// The band's face at the given size, bold.
StoredFont bandFont(int points);

// A check mark of 4 × 5 mm that keeps its position from one form to the next within a run:
// it starts where its first pair is designed, and on each form a stored layout moves it to the
// pair of the field's value (value 1 the first of `pairs`); a value without a pair leaves it
// where it was.
class Mark {
  public:
    Mark(QString name, std::initializer_list<las::Pos> pairs);

    CheckElement take(std::int64_t value, const PrintLayout& layout);

  private:
    QString m_name;
    MmRect m_rect;
    std::array<las::Pos, 4> m_pairs{};
    int m_pairCount = 0;
};

// The digit cells I1_1 … I1_6 of one run: each holds one character of the index.
using IndexCells = std::array<QChar, 6>;

inline constexpr IndexCells kBlankCells = {u' ', u' ', u' ', u' ', u' ', u' '};

// The six cells as text elements "?I1_1" … "?I1_6", at the layout's pairs from `firstPair`
// on, each taking the size of its text.
void addIndexCells(Page& page, const IndexCells& cells, const PrintLayout& layout,
                   las::Pos firstPair);

} // namespace notification

} // namespace tarvi
