#pragma once

#include "storage/RecordLayout.h"

#include <cstdint>

namespace tarvi {

class Record;

// A font as a layout stores it: one of its font groups.
struct StoredFont {
    // The style is the weight (400 normal, 700 bold) in the low bits plus these flags.
    static constexpr std::int32_t kWeightMask = 0x7FF;
    static constexpr std::int32_t kItalic = 4096;
    static constexpr std::int32_t kUnderline = 8192;
    static constexpr std::int32_t kStrikeOut = 16384;
    static constexpr std::int32_t kNormal = 400;
    static constexpr std::int32_t kBold = 700;
    // The Windows character set of Cyrillic letters.
    static constexpr std::int32_t kCyrillic = 204;
    // The colour of the text where nothing else is set (black on paper).
    static constexpr std::int32_t kDefaultColor = -1;

    QString face;
    std::int32_t size = 0; // points
    std::int32_t style = 0;
    std::int32_t charset = 0;
    std::int32_t color = 0; // blue × 65536 + green × 256 + red, or kDefaultColor

    bool operator==(const StoredFont&) const = default;
};

// The three files: senders, recipients and print layouts.
const RecordLayout& otkogoLayout();
const RecordLayout& komuLayout();
const RecordLayout& lastLayout();

namespace otk {
inline constexpr Field ID = decimalField("OTK:ID", 0, 7, 0, 4);
inline constexpr Field OTKOGO1 = textField("OTK:OTKOGO1", 4, 50);
inline constexpr Field OTKOGO2 = textField("OTK:OTKOGO2", 54, 50);
inline constexpr Field OTKUDA1 = textField("OTK:OTKUDA1", 104, 50);
inline constexpr Field OTKUDA2 = textField("OTK:OTKUDA2", 154, 50);
inline constexpr Field OTKUDA3 = textField("OTK:OTKUDA3", 204, 50);
inline constexpr Field OTKUDA4 = textField("OTK:OTKUDA4", 254, 50);
inline constexpr Field INDEX1 = decimalField("OTK:INDEX1", 304, 7, 0, 4);
inline constexpr Field SOTTLF = textField("OTK:SOTTLF", 308, 20);
inline constexpr Field RABTLF = textField("OTK:RABTLF", 328, 20);
inline constexpr Field FAKS = textField("OTK:FAKS", 348, 20);
inline constexpr Field BUHTLF = textField("OTK:BUHTLF", 368, 20);
inline constexpr Field MAIL_ADR = textField("OTK:MAIL_ADR", 388, 30);
} // namespace otk

namespace kom {
inline constexpr Field IDOTKOGO = decimalField("KOM:IDOTKOGO", 0, 7, 0, 4);
inline constexpr Field ID = decimalField("KOM:ID", 4, 7, 0, 4);
inline constexpr Field KOMU1 = textField("KOM:KOMU1", 8, 50);
inline constexpr Field KOMU2 = textField("KOM:KOMU2", 58, 50);
inline constexpr Field KUDA1 = textField("KOM:KUDA1", 108, 50);
inline constexpr Field KUDA2 = textField("KOM:KUDA2", 158, 50);
inline constexpr Field KUDA3 = textField("KOM:KUDA3", 208, 50);
inline constexpr Field KUDA4 = textField("KOM:KUDA4", 258, 50);
inline constexpr Field INDEX2 = decimalField("KOM:INDEX2", 308, 7, 0, 4);
inline constexpr Field SOTTLF = textField("KOM:SOTTLF", 312, 20);
inline constexpr Field RABTLF = textField("KOM:RABTLF", 332, 20);
inline constexpr Field FAKS = textField("KOM:FAKS", 352, 20);
inline constexpr Field BUHTLF = textField("KOM:BUHTLF", 372, 20);
inline constexpr Field MAIL_ADR = textField("KOM:MAIL_ADR", 392, 30);
inline constexpr Field D_OTP = dateField("KOM:D_OTP", 422);
inline constexpr Field KOMENT1 = textField("KOM:KOMENT1", 426, 40);
inline constexpr Field KOMENT2 = textField("KOM:KOMENT2", 466, 40);
inline constexpr Field KOMENT3 = textField("KOM:KOMENT3", 506, 40);
inline constexpr Field PECH = byteField("KOM:PECH", 546);
inline constexpr Field TIP = byteField("KOM:TIP", 547);
inline constexpr Field VID = byteField("KOM:VID", 548);
inline constexpr Field KAKOE = byteField("KOM:KAKOE", 549);
inline constexpr Field IDENTIF = textField("KOM:IDENTIF", 550, 14);
inline constexpr Field DOP1 = textField("KOM:DOP1", 564, 35);
inline constexpr Field DOP2 = textField("KOM:DOP2", 599, 35);
inline constexpr Field DOP3 = textField("KOM:DOP3", 634, 35);
} // namespace kom

namespace las {
inline constexpr Field ID = decimalField("LAS:ID", 0, 3, 0, 2);
inline constexpr Field FONTFACESP = textField("LAS:FONTFACESP", 2, 31);
inline constexpr Field FONTSIZESP = longField("LAS:FONTSIZESP", 33);
inline constexpr Field FONTSTYLESP = longField("LAS:FONTSTYLESP", 37);
inline constexpr Field CHARSETSP = longField("LAS:CHARSETSP", 41);
inline constexpr Field FONTCOLORSP = longField("LAS:FONTCOLORSP", 45);
inline constexpr Field FONTFACEOT = textField("LAS:FONTFACEOT", 49, 31);
inline constexpr Field FONTSIZEOT = longField("LAS:FONTSIZEOT", 80);
inline constexpr Field FONTSTYLEOT = longField("LAS:FONTSTYLEOT", 84);
inline constexpr Field CHARSETOT = longField("LAS:CHARSETOT", 88);
inline constexpr Field FONTCOLOROT = longField("LAS:FONTCOLOROT", 92);
inline constexpr Field FONTFACEKM = textField("LAS:FONTFACEKM", 96, 31);
inline constexpr Field FONTSIZEKM = longField("LAS:FONTSIZEKM", 127);
inline constexpr Field FONTSTYLEKM = longField("LAS:FONTSTYLEKM", 131);
inline constexpr Field CHARSETKM = longField("LAS:CHARSETKM", 135);
inline constexpr Field FONTCOLORKM = longField("LAS:FONTCOLORKM", 139);
inline constexpr Field NAME = textField("LAS:NAME", 143, 30);

// The 63 printed elements whose X/Y pair a layout holds, in record order.
enum Pos : int {
    Otkogo1,
    Otkogo2,
    Otkuda1,
    Otkuda2,
    Otkuda3,
    Otkuda4,
    Index1,
    Komu1,
    Komu2,
    Kuda1,
    Kuda2,
    Kuda3,
    Kuda4,
    Index2,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Tip,
    TipZ,
    Vid1,
    Vid2,
    Vid3,
    Vid4,
    Kakoe1,
    Kakoe2,
    Kakoe3,
    Adres1,
    Adres2,
    Adres3,
    Adres4,
    Adres5,
    Adres6,
    UIndex1,
    UIndex2,
    UIndex3,
    UIndex4,
    UIndex5,
    UIndex6,
    Dop1,
    Dop2,
    Dop3,
    VidO1,
    VidO2,
    VidO3,
    VidO4,
    KakoeO1,
    KakoeO2,
    KakoeO3,
    UOtkogo1,
    UOtkogo2,
    UOtkogo3,
    UOtkogo4,
    UOtkogo5,
    UOtkogo6,
    UKIndex1,
    UKIndex2,
    UKIndex3,
    UKIndex4,
    UKIndex5,
    UKIndex6,
    PosCount
};

// decimal(5,1) position fields of a pair: "LAS:OTKOGO1_X" and "LAS:OTKOGO1_Y" …
const Field& x(Pos pos);
const Field& y(Pos pos);

// The printed piece an element belongs to: the envelope, or a side of form 119.
enum class Report { Envelope, Front, Back };

// One of the 63 positions as the reports and the layout form know it.
struct Position {
    Pos pos;
    const Field* x;
    const Field* y;
    Report report;
    // Millimetres from the left and top edges: where the element prints when no layout is
    // stored, and where a new layout puts it.
    double designX;
    double designY;
    // The texts the layout form gives the X and the Y spin box of the pair; empty where it
    // gives none.
    QString labelX;
    QString labelY;
};

// The entry of `pos` in the one table of positions.
const Position& position(Pos pos);

// The font groups of a layout: the lists of the working browses, the sender's and the
// addressee's lines on the envelope.
enum class FontGroup { SP, OT, KM };

// The group's five values; the face without its padding.
StoredFont font(const Record& layout, FontGroup group);
// Stores the five values; a face longer than 31 characters is cut, one that code page 1251
// cannot write leaves the stored face as it was.
void setFont(Record& layout, FontGroup group, const StoredFont& font);
} // namespace las

} // namespace tarvi
