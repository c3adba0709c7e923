/*
 * Turns records into one-line JSON objects and back. toJson writes the file label, then each field
 * in layout order: text is escaped here, and decimals are rebuilt as fixed-point text from their
 * scaled integer. fromJson parses with QJsonDocument and first lets frameOf claim the backup's
 * begin and end lines. Otherwise it fills a Record one key at a time and stops at the first
 * unknown file or field, wrong JSON type, cut or unencodable text, or number out of range. Only
 * the three layouts tried in layoutNamed are ever recognised.
 */
#include "cli/JsonRecord.h"

#include "storage/Cp1251.h"
#include "storage/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace tarvi {

namespace {

void appendString(QByteArray& out, const QString& text) {
    out.append('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out.append('\\').append(char(u));
        } else if (u < 0x20) {
            out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1());
        } else {
            out.append(QString(c).toUtf8());
        }
    }
    out.append('"');
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Non-decimal fields, and decimals with no places, are written as the plain integer. Otherwise the
// sign goes first and the magnitude is split by 10^places: with 2 places, -1234 gives "-12.34",
// and 5 gives "0.05" because the fraction is zero-padded on the left.
void appendNumber(QByteArray& out, const Field& f, std::int64_t scaled) {
    if (f.type != FieldType::Decimal || f.places == 0) {
        out.append(QByteArray::number(qlonglong(scaled)));
        return;
    }
    const std::int64_t p = pow10(f.places);
    const std::int64_t magnitude = std::llabs(scaled);
    if (scaled < 0)
        out.append('-');
    out.append(QByteArray::number(qlonglong(magnitude / p)));
    out.append('.');
    out.append(QByteArray::number(qlonglong(magnitude % p)).rightJustified(f.places, '0'));
}

QString fieldError(const Field& f, const QString& what) {
    return QStringLiteral("field %1: %2")
        .arg(QString::fromLatin1(f.name.data(), int(f.name.size())), what);
}

// A field counts as a record number when any key of the layout uses it as a component.
bool isRecordNumber(const RecordLayout& layout, const Field& f) {
    for (const KeyDef& k : layout.keys)
        if (k.component == &f)
            return true;
    return false;
}

} // namespace

namespace jsonrecord {

QByteArray toJson(const Record& record) {
    QByteArray out;
    // An initial size guess only; the array still grows if the output is longer.
    out.reserve(record.layout().size * 2);
    out.append("{\"file\":");
    appendString(out, record.layout().label);
    for (const Field* f : record.layout().fields) {
        out.append(",\"").append(f->name.data(), f->name.size()).append("\":");
        if (f->type == FieldType::Text)
            appendString(out, record.text(*f));
        else
            appendNumber(out, *f, record.number(*f));
    }
    out.append('}');
    return out;
}

// The comparison is exact and case-sensitive; any other label gives nullptr.
const RecordLayout* layoutNamed(const QString& label) {
    for (const RecordLayout* l : {&otkogoLayout(), &komuLayout(), &lastLayout()})
        if (l->label == label)
            return l;
    return nullptr;
}

QByteArray backupBegin(const std::vector<const RecordLayout*>& files) {
    QByteArray line = QByteArrayLiteral("{\"backup\":\"begin\",\"files\":[");
    for (std::size_t i = 0; i < files.size(); ++i)
        line += (i ? ",\"" : "\"") + files[i]->label.toLatin1() + '"';
    return line + "]}";
}

QByteArray backupEnd(std::int64_t records) {
    return QByteArrayLiteral("{\"backup\":\"end\",\"records\":") + QByteArray::number(records) +
           '}';
}

namespace {

// A line that frames a backup; false for any other.
bool frameOf(const QJsonObject& object, Parsed& result) {
    // A line holding both "backup" and "file" is left to be parsed as a record. A true return with
    // `error` set still ends fromJson there, so a malformed frame line is never read as a record.
    const QJsonValue backup = object.value(QStringLiteral("backup"));
    if (backup.isUndefined() || object.contains(QStringLiteral("file")))
        return false;
    const QJsonValue records = object.value(QStringLiteral("records"));
    // A beginning with no "files" key leaves `files` empty.
    if (backup == QStringLiteral("begin") && object.size() == 1) {
        result.kind = Parsed::Kind::BackupBegin;
    } else if (backup == QStringLiteral("begin") && object.size() == 2 &&
               object.value(QStringLiteral("files")).isArray()) {
        result.kind = Parsed::Kind::BackupBegin;
        for (const QJsonValue& name : object.value(QStringLiteral("files")).toArray()) {
            const RecordLayout* layout = layoutNamed(name.toString());
            // Rejects a name that matches no layout and a name already listed.
            if (!layout || std::count(result.files.begin(), result.files.end(), layout)) {
                result.error = QStringLiteral("the backup's beginning names an unknown file, or "
                                              "one twice");
                return true;
            }
            result.files.push_back(layout);
        }
    } else if (backup == QStringLiteral("end") && object.size() == 2 && records.isDouble() &&
               records.toDouble() >= 0 && records.toDouble() < 9e15 &&
               records.toDouble() == double(std::int64_t(records.toDouble()))) {
        // Reached only when "records" is a whole number from 0 up to below 9e15, a range where
        // doubles hold integers exactly, so the cast loses nothing; 12.5 or -1 falls through to
        // the error branch.
        result.kind = Parsed::Kind::BackupEnd;
        result.records = std::int64_t(records.toDouble());
    } else {
        result.error = QStringLiteral("not a line of a backup's beginning or end");
    }
    return true;
}

} // namespace

Parsed fromJson(const QByteArray& line) {
    Parsed result;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    // Valid JSON that is not an object, such as an array, gets its own message.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        result.error = parseError.error != QJsonParseError::NoError
                           ? QStringLiteral("not JSON (%1)").arg(parseError.errorString())
                           : QStringLiteral("not a JSON object");
        return result;
    }
    const QJsonObject object = doc.object();
    if (frameOf(object, result))
        return result;
    const QJsonValue file = object.value(QStringLiteral("file"));
    // A non-string "file" gives nullptr too; the message then shows the value converted through
    // QVariant.
    result.layout = file.isString() ? layoutNamed(file.toString()) : nullptr;
    if (!result.layout) {
        result.error = QStringLiteral("unknown file \"%1\"").arg(file.toVariant().toString());
        return result;
    }
    const RecordLayout& layout = *result.layout;
    Record record(layout);
    // The automatic key's field (the last one, if several keys are automatic), used only to set
    // hasNumber.
    const Field* numbered = nullptr;
    for (const KeyDef& k : layout.keys)
        if (k.automatic)
            numbered = k.component;

    // Fields the line does not name keep whatever value Record(layout) gave them. The first bad
    // key ends the parse, so later keys go unchecked.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QStringLiteral("file"))
            continue;
        const Field* f = layout.field(it.key().toStdString());
        if (!f) {
            result.error =
                QStringLiteral("unknown field \"%1\" for %2").arg(it.key(), layout.label);
            return result;
        }
        const QJsonValue v = it.value();
        if (f->type == FieldType::Text) {
            if (!v.isString()) {
                result.error = fieldError(*f, QStringLiteral("a text is expected"));
                return result;
            }
            const Record::TextResult stored = record.setText(*f, v.toString());
            if (stored == Record::TextResult::Unencodable) {
                result.error = fieldError(*f, QStringLiteral("Windows-1251 cannot hold \"%1\"")
                                                  .arg(cp1251::unencodable(v.toString())));
                return result;
            }
            // Cut to the field, the end of a name or an address would be lost without a word.
            if (stored == Record::TextResult::Cut) {
                result.error = fieldError(
                    *f, QStringLiteral("the text is %1 characters long; the field holds %2")
                            .arg(v.toString().size())
                            .arg(f->width));
                return result;
            }
            continue;
        }
        if (!v.isDouble()) {
            result.error = fieldError(*f, QStringLiteral("a number is expected"));
            return result;
        }
        const int places = f->type == FieldType::Decimal ? f->places : 0;
        // Example with 2 places: 12.345 scales to 1234.5, which is 0.5 off its rounding and is
        // refused, while 12.34 lands within 1e-6 of 1234 and is accepted. The 9e15 bound keeps the
        // conversion to int64 exact.
        const double scaledValue = v.toDouble() * double(pow10(places));
        const double rounded = std::round(scaledValue);
        if (std::fabs(scaledValue - rounded) > 1e-6 || std::fabs(rounded) > 9.0e15 ||
            !record.setNumber(*f, std::int64_t(rounded))) {
            result.error = fieldError(
                *f, QStringLiteral("%1 does not fit the field").arg(v.toDouble(), 0, 'g', 17));
            return result;
        }
        if (isRecordNumber(layout, *f) && rounded < 0) {
            // Automatic numbering counts on from the highest number: a negative one would
            // make it hand out numbers already taken, and 0 again.
            result.error = fieldError(*f, QStringLiteral("a record number cannot be negative"));
            return result;
        }
        if ((f == &otk::INDEX1 || f == &kom::INDEX2) && (rounded < 0 || rounded > 999999)) {
            // The field holds seven digits, but a postal index has six: the forms and the
            // stencil digits know no more.
            result.error = fieldError(*f, QStringLiteral("an index has 1 to 6 digits"));
            return result;
        }
        // Set whenever the line names that field, whatever the value, 0 included.
        if (f == numbered)
            result.hasNumber = true;
    }
    // A record is handed back only after every key has passed.
    result.record = std::move(record);
    return result;
}

} // namespace jsonrecord

} // namespace tarvi
