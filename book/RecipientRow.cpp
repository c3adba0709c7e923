#include "book/RecipientRow.h"

#include "printing/EnvelopeReport.h"
#include "printing/TextFit.h"
#include "storage/Cp1251.h"
#include "storage/Schema.h"

namespace tarvi {

namespace {

bool isIndexText(const QString& text) {
    if (text.isEmpty() || text.size() > 6)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The first control character of `text` (NUL, ESC …), which no address holds and which would
// reach the printer as a command; -1 when there is none. Line breaks and tabs are already
// blanks here.
int controlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    return -1;
}

// The recipient's field an element of a printed page stands for ("?KOM:KUDA1"); none for the
// sender's lines and the marks.
const Field* recipientField(const QString& element) {
    for (const TargetInfo& info : recipientTargets())
        for (const Field* field : info.lines)
            if (element.mid(1) == QLatin1String(field->name.data(), qsizetype(field->name.size())))
                return field;
    return nullptr;
}

} // namespace

RecipientRow::RecipientRow(const ColumnMapping& mapping, const PrintLayout& layout,
                           const Record& sender)
    : m_mapping(mapping), m_layout(&layout), m_sender(&sender) {}

RecipientRow::RecipientRow(const ColumnMapping& mapping) : m_mapping(mapping) {}

void RecipientRow::collect(const TableRow& row) {
    m_values.clear();
    for (const TargetInfo& info : recipientTargets()) {
        if (info.lines.empty())
            continue;
        QStringList values;
        for (int column = 0; column < row.cells.size(); ++column)
            if (m_mapping.target(column) == info.target)
                if (const QString v = row.cells[column].simplified(); !v.isEmpty())
                    values << v;
        // More values than lines: the last line takes the rest, so nothing is dropped unseen
        // (a line too long for its field is then flagged).
        const qsizetype lines = qsizetype(info.lines.size());
        if (values.size() > lines) {
            const QString rest = values.mid(lines - 1).join(QStringLiteral(", "));
            values = values.mid(0, lines - 1);
            values << rest;
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            m_values.emplace_back(info.lines[i], values[i]);
    }
}

QStringList RecipientRow::fill(const TableRow& row, Record& recipient) {
    const std::int64_t sender = recipient.number(kom::IDOTKOGO);
    const std::int64_t number = recipient.number(kom::ID);
    recipient.clear();
    recipient.setNumber(kom::IDOTKOGO, sender);
    recipient.setNumber(kom::ID, number);
    collect(row);

    QStringList problems;
    QString index;
    for (const auto& [field, value] : m_values) {
        if (field == &kom::INDEX2) {
            index = value;
            continue;
        }
        if (const int control = controlCharacter(value); control >= 0) {
            problems << QStringLiteral("«%1»: управляющий знак (код %2) — в адресе его быть не "
                                       "может")
                            .arg(fieldTitle(*field))
                            .arg(control);
            continue;
        }
        if (const QString bad = cp1251::unencodable(value); !bad.isEmpty()) {
            problems << QStringLiteral("«%1»: знаки «%2» не пишутся в кодировке Windows-1251")
                            .arg(fieldTitle(*field), bad);
            continue;
        }
        if (recipient.setText(*field, value) == Record::TextResult::Cut)
            problems << QStringLiteral("«%1»: %2 знаков, поле вмещает %3 — строка будет обрезана")
                            .arg(fieldTitle(*field))
                            .arg(value.size())
                            .arg(field->width);
    }
    if (index.isEmpty())
        problems << QStringLiteral("нет индекса");
    else if (!isIndexText(index))
        problems << QStringLiteral("индекс «%1» — не от 1 до 6 цифр").arg(index);
    else if (index.toInt() == 0)
        problems << QStringLiteral("индекс «%1» — нулевой").arg(index);
    else
        recipient.setNumber(kom::INDEX2, index.toInt());
    if (recipient.text(kom::KOMU1).isEmpty() && recipient.text(kom::KOMU2).isEmpty())
        problems << QStringLiteral("нет получателя («Кому» пусто)");
    if (m_layout)
        checkPrint(recipient, problems);
    return problems;
}

void RecipientRow::checkPrint(const Record& recipient, QStringList& problems) {
    const auto report = [&](const Page& page, const QString& where) {
        for (const textfit::CutLine& cut : textfit::cutLines(page))
            if (const Field* field = recipientField(cut.element))
                problems << QStringLiteral("«%1» не помещается %2: длиннее места на %3")
                                .arg(fieldTitle(*field), where, textfit::millimetres(cut.overrun));
    };
    report(envelope::buildPage(recipient, *m_sender, *m_layout, m_cells),
           QStringLiteral("на конверте"));
    report(notification::buildBack(recipient, *m_layout, m_back),
           QStringLiteral("на обороте уведомления"));
}

} // namespace tarvi
