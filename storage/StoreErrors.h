#pragma once

#include "storage/RecordSql.h"

#include <QString>

namespace tarvi {

// The storage layer's texts for its failures, as errorText() gives them: the same words from
// either store.
namespace storeerror {

QString recordNotFound();
QString fileNotFound();
QString fileNotOpen();
QString accessDenied();
QString readOnly();
QString wrongRecordSize();
QString noFreeNumber();
QString valueDoesNotFit();
QString changedByAnotherStation();
QString anotherStationWriting();
QString transactionAlreadyOpen();
QString noTransactionOpen();
QString transactionOpen();
QString cannotJoin();
QString keyIndexMissing();
QString keyNotDerived();
QString notADataFile();
// A file (a table) of another label's records, or of another size.
// A file that holds records of another kind than its name says, or of another size than this
// program keeps them in: which records it holds, and which belong there.
QString otherRecords(SqlDialect dialect, const QString& found, int foundSize, const QString& wanted,
                     int wantedSize);
// A file (a table) written by a newer program.
QString newerFormat(SqlDialect dialect, int found, int newestRead);

} // namespace storeerror

} // namespace tarvi
