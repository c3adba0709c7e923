/*
 * Writes a JSON-lines file with one OTKOGO record, number 1, and the given count of KOMU records,
 * all tied to sender 1. It then imports that file. The process stops with qFatal if the file
 * cannot be written or the import fails.
 */
#pragma once

// A book for the benchmarks: one sender and `recipients` recipients of it with full addresses,
// written through the data import into `store` (the folder `dir` unless given).

#include "cli/DataTransfer.h"
#include "storage/StoreAddress.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

namespace tarvi::bench {

inline void prepareMailing(const QString& dir, int recipients,
                           const StoreAddress& store = StoreAddress()) {
    const QString input = dir + QStringLiteral("/input.jsonl");
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(input));
    f.write(
        R"({"file":"OTKOGO","OTK:ID":1,"OTK:OTKOGO1":"ООО Ромашка","OTK:OTKOGO2":"бухгалтерия","OTK:OTKUDA1":"ул. Садовая, д. 5","OTK:OTKUDA2":"г. Екатеринбург","OTK:OTKUDA3":"Свердловская обл.","OTK:INDEX1":620014})"
        "\n");
    // Recipient i gets ID i, street number i % 200 + 1, and index 100000 + (i * 7919) % 900000.
    // For i = 1 that gives street 2 and index 107919.
    for (int i = 1; i <= recipients; ++i)
        f.write(QStringLiteral("{\"file\":\"KOMU\",\"KOM:IDOTKOGO\":1,\"KOM:ID\":%1,"
                               "\"KOM:KOMU1\":\"Получателю номер %1\",\"KOM:KOMU2\":\"лично\","
                               "\"KOM:KUDA1\":\"ул. Ленина, д. %2\",\"KOM:KUDA2\":\"г. Пермь\","
                               "\"KOM:KUDA3\":\"Пермский край\",\"KOM:KUDA4\":\"Россия\","
                               "\"KOM:INDEX2\":%3,\"KOM:VID\":1,\"KOM:KAKOE\":1}\n")
                    .arg(i)
                    .arg(i % 200 + 1)
                    .arg(100000 + (i * 7919) % 900000)
                    .toUtf8());
    f.close();
    QString errors;
    // A server store is used as given. Any other store is replaced by the folder dir.
    const StoreAddress into = store.onServer() ? store : StoreAddress::folder(dir);
    // Any nonzero result from the import counts as failure, and the collected errors are printed.
    if (datatransfer::importRecords(into, input, {}, errors) != 0)
        qFatal("import failed: %s", qPrintable(errors));
}

} // namespace tarvi::bench
