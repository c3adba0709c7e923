#pragma once

#include "storage/StoreAddress.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace tarvi {

// Backup, restore and bulk loading of the three files as JSON Lines.
namespace datatransfer {

// Writes the records of the named files (all three when empty) in record order, as one
// consistent picture of them. A record that cannot be read is left out and named in `errors`,
// and the status is then 1. Returns the exit status; messages go to `errors`, one per line.
int exportRecords(const StoreAddress& store, const QStringList& labels, QIODevice& out,
                  QString& errors);

struct ImportOptions {
    bool replace = false; // empty every file named in the input first
    // Give every record a new number from the automatic numbering, its recipients following a
    // sender's new one, instead of refusing numbers the book already holds.
    bool renumber = false;
};

// Reads the whole input (a file, a pipe or "-" for standard input) once, checks all of it,
// then adds (or, replacing, restores) its records in one transaction across every file it
// writes: a bad line, or a failure while writing, leaves every file as it was. Adding, a number
// the book already holds refuses the input (status 2), unless the options renumber it.
int importRecords(const StoreAddress& store, const QString& inputPath, const ImportOptions& options,
                  QString& errors);

} // namespace datatransfer

} // namespace tarvi
