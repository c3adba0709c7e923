#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

// Backup, restore and bulk loading of the three files as JSON Lines.
namespace datatransfer {

// Writes the records of the named files (all three when empty) in record order.
// Returns the exit status; messages go to `errors`.
int exportRecords(const QString& directory, const QStringList& labels, QIODevice& out,
                  QString& errors);

struct ImportOptions {
    bool replace = false; // empty every file named in the input first
};

// Checks the whole input first, then adds (or, replacing, restores) its records in one
// transaction per file: a bad line stops the import before anything is written.
int importRecords(const QString& directory, const QString& inputPath, const ImportOptions& options,
                  QString& errors);

} // namespace datatransfer
