#pragma once

#include "ui/ControlTable.h"

#include <QPoint>
#include <array>
#include <cstdint>
#include <vector>

namespace tarvi {

// The face of the envelope as the windows draw it: the sender's block (bound to the related
// sender record, never written), the addressee's block (bound to the recipient record), the
// rules under the address lines and the index stencil whose six pictures show the destination
// index in stroke digits. The recipient form shows it on its first tab; the second browse and
// the layout form show it too.
namespace envelopeface {

// The face's controls on `parent`, at the recipient form's places moved by `shift`.
std::vector<ControlSpec> controls(const QString& parent, QPoint shift = {});

// The smaller face the second working browse draws beside its lists: a grey box ("?BOX1") at
// its place on the window, and on it the sender's and the addressee's lines with their rules
// and index frames, the stamp corner, a picture and the stencil with its six pictures. Its
// entries show the records and take nothing back. Its captions are "?STRING3" … "?STRING6"
// and its pictures "?IMAGE1" … "?IMAGE8": the window's own take other numbers.
std::vector<ControlSpec> browseControls();

// The digits the six stencil pictures show for `index` (-1: none), as the recipient form's
// index refresh sets them: the index as written, one digit per picture from the left.
std::array<int, 6> digitsOf(std::int64_t index);

// Shows `index` in the stencil pictures "?IMAGE1" … "?IMAGE6" of `controls`; returns the
// digits shown. An index of more than six digits is flagged on the pictures.
std::array<int, 6> showIndex(const Controls& controls, std::int64_t index);

} // namespace envelopeface

} // namespace tarvi
