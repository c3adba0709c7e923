/*
 * Turns the stored layout, a LAST record, into the positions and fonts a page is built with, and
 * falls back to the design table when no record is stored. readCurrentLayout() reads the first
 * record by LAS:K1 and tells apart three outcomes: found, none stored and unreadable.
 * writeListFont() depends on the LAST buffer and position that an earlier read left behind.
 */
#include "printing/CurrentLayout.h"

#include "storage/DataFiles.h"

#include <cmath>

namespace tarvi {

namespace {

// Fonts are read from a stored layout only for these three groups.
constexpr las::FontGroup kGroups[] = {las::FontGroup::SP, las::FontGroup::OT, las::FontGroup::KM};

// Truncation goes toward zero, so a stored -2.5 also prints at -2.
Mm wholeMm(const Record& layout, const Field& field) {
    return Mm(std::trunc(layout.value(field)));
}

} // namespace

PrintLayout::PrintLayout() {
    for (int p = 0; p < las::PosCount; ++p) {
        const las::Position& design = las::position(las::Pos(p));
        m_positions[p] = {Mm(design.designX), Mm(design.designY)};
    }
}

PrintLayout::PrintLayout(const Record& layout) : m_stored(true) {
    for (int p = 0; p < las::PosCount; ++p)
        m_positions[p] = {wholeMm(layout, las::x(las::Pos(p))),
                          wholeMm(layout, las::y(las::Pos(p)))};
    for (las::FontGroup group : kGroups)
        m_fonts[int(group)] = las::font(layout, group);
}

std::optional<StoredFont> PrintLayout::font(las::FontGroup group) const {
    // Without a stored layout the group has no font, so its element keeps its design font.
    if (!m_stored)
        return std::nullopt;
    return m_fonts[int(group)];
}

CurrentLayout readCurrentLayout(DataFiles& files, bool quiet) {
    FileAccess& last = files.last();
    switch (last.first(keys::LAS_K1)) {
    case FileStatus::Ok:
        return {PrintLayout(last.buffer()), false};
    case FileStatus::NotFound:
        // None stored is not an error: the default layout gives the design positions and `failed`
        // stays false.
        return {};
    default:
        // Any other status also gives the design positions, but it is marked failed so that
        // nothing is printed.
        if (!quiet)
            last.report(1);
        return {PrintLayout(), true};
    }
}

StoredFont readListFont(DataFiles& files) {
    // An unreadable layout is reported here as message 1 and, being unstored, yields the blank
    // font, like a missing one.
    return readCurrentLayout(files).layout.font(las::FontGroup::SP).value_or(StoredFont{});
}

void writeListFont(DataFiles& files, const StoredFont& font) {
    FileAccess& last = files.last();
    // Position 0 means no record has been read into the buffer, so there is nothing to write into.
    if (last.current().position == 0)
        return;
    // The font is started from the stored one so that the fields not copied below, such as the
    // character set, keep their stored values.
    StoredFont stored = las::font(last.buffer(), las::FontGroup::SP);
    stored.face = font.face;
    stored.size = font.size;
    stored.style = font.style;
    stored.color = font.color;
    las::setFont(last.buffer(), las::FontGroup::SP, stored);
    last.update(false);
}

} // namespace tarvi
