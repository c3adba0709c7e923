#pragma once

#include "printing/PageModel.h"

namespace tarvi {

// A proof of a page for fitting a layout to the stationery: the page as it prints, over a
// grid of 10 mm and with a frame round every element, on plain paper. Laid over the printed
// envelope or form against the light, it shows where each line lands.
namespace layoutproof {

inline constexpr Mm kGrid(10);

Page proof(Page page);

} // namespace layoutproof

} // namespace tarvi
