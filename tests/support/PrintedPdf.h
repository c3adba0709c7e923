#pragma once

// Running the real tarvi executable and reading back the words of the PDF it printed.

#include "support/TarviProcess.h"

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tarvi {

// Standard output of another program (pdfinfo, pdftotext).
inline QString programOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word on a page as pdftotext -bbox boxes it, in points.
struct PrintedWordBox {
    QRectF points;
    QString text;
    int page; // from 1
};

inline QList<PrintedWordBox> printedWordBoxes(const QString& pdf) {
    const QString html = programOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PrintedWordBox> out;
    int page = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        out.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                    m.captured(5), page});
    }
    return out;
}

// One word on a page, with its top left corner in millimetres.
struct PrintedWord {
    double x, y;
    QString text;
    int page; // from 1
};

// Every word of the PDF, as pdftotext -bbox places it.
inline QList<PrintedWord> printedWords(const QString& pdf) {
    QList<PrintedWord> out;
    for (const PrintedWordBox& w : printedWordBoxes(pdf))
        out.append({w.points.left() * 25.4 / 72, w.points.top() * 25.4 / 72, w.text, w.page});
    return out;
}

} // namespace tarvi
