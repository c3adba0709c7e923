#include "printing/PageDump.h"

#include <QStringList>

namespace tarvi {

namespace pagedump {

namespace {

QString mm(Mm length) {
    return QString::number(length.value, 'f', 2);
}

QString place(const MmRect& r) {
    return QStringLiteral("at %1 %2 size %3 %4").arg(mm(r.x), mm(r.y), mm(r.width), mm(r.height));
}

// Quoted, on one line whatever it holds.
QString quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString colour(std::int32_t stored) {
    if (stored < 0)
        return QStringLiteral("default");
    const int red = stored & 0xFF, green = (stored >> 8) & 0xFF, blue = (stored >> 16) & 0xFF;
    return QStringLiteral("#%1").arg(red << 16 | green << 8 | blue, 6, 16, QLatin1Char('0'));
}

QString font(const StoredFont& f) {
    QString out = QStringLiteral("font %1 %2 pt weight %3")
                      .arg(quoted(f.face), QString::number(f.size),
                           QString::number(f.style & StoredFont::kWeightMask));
    if (f.style & StoredFont::kItalic)
        out += QStringLiteral(" italic");
    if (f.style & StoredFont::kUnderline)
        out += QStringLiteral(" underline");
    if (f.style & StoredFont::kStrikeOut)
        out += QStringLiteral(" strike-out");
    return out + QStringLiteral(" colour ") + colour(f.color);
}

QString line(const TextElement& e) {
    return QStringLiteral("text %1 %2 %3 %4 %5")
        .arg(e.name, place(e.rect), font(e.font),
             e.align == Align::Center ? QStringLiteral("centred") : QStringLiteral("left"),
             quoted(e.text));
}

QString line(const DigitElement& e) {
    return QStringLiteral("digit %1 %2 %3")
        .arg(e.name, place(e.rect),
             e.digit < 0 ? QStringLiteral("empty") : QString::number(e.digit));
}

QString line(const CheckElement& e) {
    return QStringLiteral("check %1 %2 %3")
        .arg(e.name, place(e.rect), e.checked ? QStringLiteral("ticked") : QStringLiteral("blank"));
}

QString line(const GuideElement& e) {
    return QStringLiteral("%1 %2 %3")
        .arg(e.kind == GuideElement::Kind::GridLine ? QStringLiteral("grid")
                                                    : QStringLiteral("frame"),
             e.name, place(e.rect));
}

QString line(const RuleElement& e) {
    return QStringLiteral("rule %1 %2").arg(e.name, place(e.rect));
}

} // namespace

QString dump(const std::vector<Page>& pages) {
    QStringList lines;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const Page& page = pages[n];
        lines << QStringLiteral("page %1 of %2: %3 x %4 mm as printed, paper %5 x %6 mm %7, job %8")
                     .arg(n + 1)
                     .arg(pages.size())
                     .arg(mm(page.width()), mm(page.height()), mm(page.paperWidth),
                          mm(page.paperLength),
                          page.orientation == PageOrientation::Landscape
                              ? QStringLiteral("landscape")
                              : QStringLiteral("portrait"),
                          quoted(page.jobTitle));
        for (const PageElement& e : page.elements)
            lines << QStringLiteral("  ") + std::visit([](const auto& el) { return line(el); }, e);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString dump(const Page& page) {
    return dump(std::vector<Page>{page});
}

} // namespace pagedump

} // namespace tarvi
