/*
 * Reads an administrator's setting file into a hash of values keyed "Section/Key", line by line,
 * and stops at the first failure with only an error message set. The file is read only up to a
 * fixed size limit, blank and comment lines are skipped, and section headers change the prefix for
 * the keys that follow them.
 */
#include "shell/OfficeSetting.h"

#include <QFile>

namespace tarvi {

namespace {

// Far past any setting; a larger file is not one.
constexpr qint64 kLongest = 64 * 1024;

} // namespace

OfficeSetting readOfficeSetting(const QString& path) {
    OfficeSetting setting;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setting.error =
            QStringLiteral("Не удалось прочитать настройку %1: %2.").arg(path, file.errorString());
        return setting;
    }
    // One byte past the limit is asked for, so a file of exactly 65536 bytes passes and one of
    // 65537 is caught as too long.
    const QByteArray text = file.read(kLongest + 1);
    if (text.size() > kLongest) {
        setting.error = QStringLiteral("Настройка %1 длиннее 64 КиБ: это не она.").arg(path);
        return setting;
    }
    // Keys before any header get an empty section, so "Key=1" at the top is stored as "/Key".
    QString section;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // This catches a line with no '=' (-1) and one that starts with '=' (0, an empty key). The
        // values read so far are cleared, and the reported number counts from 1 and includes
        // skipped lines.
        if (equals <= 0) {
            setting.values.clear();
            setting.error = QStringLiteral("В настройке %1 строка %2 не понята: %3")
                                .arg(path)
                                .arg(n + 1)
                                .arg(line);
            return setting;
        }
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A repeated key keeps its last value, since QHash::insert replaces the earlier one.
        setting.values.insert(section + QLatin1Char('/') + line.left(equals).trimmed(), value);
    }
    return setting;
}

} // namespace tarvi
