/*
 * Gives the fixed failure texts that either store reports, plus two texts composed from their
 * arguments. The composed texts call the place of the records a "file" under SQLite and a "table"
 * otherwise.
 */
#include "storage/StoreErrors.h"

namespace tarvi {

namespace storeerror {

namespace {

// What the messages call the place of a file's records.
QString container(SqlDialect dialect) {
    // Any dialect other than Sqlite is called a table.
    return dialect == SqlDialect::Sqlite ? QStringLiteral("file") : QStringLiteral("table");
}

} // namespace

// Each text is built anew on every call, so callers can compare them with the text errorText()
// returns.
QString recordNotFound() {
    return QStringLiteral("record not found");
}
QString fileNotFound() {
    return QStringLiteral("file not found");
}
QString fileNotOpen() {
    return QStringLiteral("file not open");
}
QString accessDenied() {
    return QStringLiteral("access denied");
}
QString readOnly() {
    return QStringLiteral("the file is read-only");
}
QString wrongRecordSize() {
    return QStringLiteral("wrong record size");
}
QString noFreeNumber() {
    return QStringLiteral("no free number left");
}
QString valueDoesNotFit() {
    return QStringLiteral("value does not fit");
}
QString changedByAnotherStation() {
    return QStringLiteral("changed by another station");
}
QString anotherStationWriting() {
    return QStringLiteral("another station is writing and did not finish in time");
}
QString transactionAlreadyOpen() {
    return QStringLiteral("transaction already open");
}
QString noTransactionOpen() {
    return QStringLiteral("no transaction open");
}
QString transactionOpen() {
    return QStringLiteral("a transaction is open");
}
QString cannotJoin() {
    return QStringLiteral("the files cannot be written together");
}
QString keyIndexMissing() {
    return QStringLiteral("key index missing");
}
QString keyNotDerived() {
    return QStringLiteral("the file's key cannot be derived");
}
QString notADataFile() {
    return QStringLiteral("not a data file of this program");
}

QString otherRecords(SqlDialect dialect, const QString& found, int foundSize, const QString& wanted,
                     int wantedSize) {
    // Three known labels get a description in brackets, an empty label reads "records of no known
    // kind", and any other label X reads "X records".
    const auto kind = [](const QString& label) {
        if (label == QLatin1String("OTKOGO"))
            return QStringLiteral("OTKOGO records (senders)");
        if (label == QLatin1String("KOMU"))
            return QStringLiteral("KOMU records (recipients)");
        if (label == QLatin1String("LAST"))
            return QStringLiteral("LAST records (print layouts)");
        return label.isEmpty() ? QStringLiteral("records of no known kind")
                               : QStringLiteral("%1 records").arg(label);
    };
    // When the labels match, only the size can differ. For example, (Sqlite, "KOMU", 96, "KOMU",
    // 128) gives "the file holds KOMU records (recipients) of 96 bytes each, where this program
    // keeps them in 128 bytes".
    if (found == wanted)
        return QStringLiteral("the %1 holds %2 of %3 bytes each, where this program keeps them "
                              "in %4 bytes")
            .arg(container(dialect), kind(found))
            .arg(foundSize)
            .arg(wantedSize);
    // When the labels differ, both sizes go unused. For example, found "LAST" and wanted "OTKOGO"
    // give "the … holds LAST records (print layouts), where OTKOGO records (senders) belong".
    return QStringLiteral("the %1 holds %2, where %3 belong")
        .arg(container(dialect), kind(found), kind(wanted));
}

QString newerFormat(SqlDialect dialect, int found, int newestRead) {
    // For example, (Sqlite, 5, 3) gives "the file has format version 5, newer than this program
    // reads (version 3)".
    return QStringLiteral("the %1 has format version %2, newer than this program reads "
                          "(version %3)")
        .arg(container(dialect))
        .arg(found)
        .arg(newestRead);
}

} // namespace storeerror

} // namespace tarvi
