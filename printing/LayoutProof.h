#pragma once

#include "printing/PageModel.h"

namespace tarvi {

// A proof of a page for fitting a layout to the stationery: the page as it prints, over a
// grid of 10 mm and with a frame round every element, on plain paper. Laid over the printed
// envelope or form against the light, it shows where each line lands.
namespace layoutproof {

inline constexpr Mm kGrid(10);

// The two marked crosses a clerk measures to calibrate a printer: A 20 mm in from the page's
// top left corner, B 20 mm in from its bottom right, as the page lies.
MmPoint crossA(const Page& page);
MmPoint crossB(const Page& page);

Page proof(Page page);

} // namespace layoutproof

} // namespace tarvi
