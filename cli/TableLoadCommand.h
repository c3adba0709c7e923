#pragma once

#include "book/TableReader.h"
#include "storage/StoreAddress.h"

#include <QString>
#include <cstdint>

namespace tarvi {

// `tarvi data load-table`: recipients from a CSV file or an Excel workbook, checked row by row
// and written under one sender all or nothing.
namespace tableloadcommand {

struct Request {
    StoreAddress store;
    std::int64_t sender = 0;
    TableOptions table;
    QString map; // "Heading=FIELD,…"
    bool checkOnly = false;
    bool skipBad = false;
    QString input; // a path, or "-" for standard input
};

// Exit statuses.
inline constexpr int kLoaded = 0;
inline constexpr int kFailed = 1;    // the input or the data files could not be read or written
inline constexpr int kRefused = 2;   // the table: damaged, empty, a flagged row, nothing mapped
inline constexpr int kFlagged = 3;   // --check found flagged rows
inline constexpr int kWrongMap = 64; // --map names no field or no column: the command is wrong

// Runs the load; the flagged rows go to standard output with --check, to standard error
// otherwise, one line each; other messages to `errors`, one per line.
int run(const Request& request, QString& errors);

} // namespace tableloadcommand

} // namespace tarvi
