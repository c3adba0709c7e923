#pragma once

#include "book/ColumnMapping.h"
#include "book/TableLoad.h"
#include "book/TableReader.h"
#include "storage/Record.h"

#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <cstdint>
#include <memory>

namespace tarvi {

// What the pages of the table wizard choose and hand on to each other.
struct TableWizardState {
    QString path;
    TableOptions options;
    // What the reader reads: a copy of the file taken when it was opened, so that the table
    // loaded is the table checked even when the file is saved again meanwhile. It has no name
    // in any folder, so that it goes with the program however the program ends.
    std::unique_ptr<QTemporaryFile> copy;
    std::unique_ptr<TableReader> reader;
    // The first rows, for the clerk to see how the table is read.
    QList<TableRow> preview;
    bool headings = false;
    ColumnMapping mapping;
    std::int64_t sender = 0;
    // The places of every flagged row, and the first of them with their problems.
    std::vector<std::int64_t> flaggedPlaces;
    std::vector<tableload::FlaggedRow> flagged;
    std::int64_t rowsChecked = 0;

    // Copies the table and opens the copy with the options chosen, then reads its first rows;
    // the headings and the mapping are taken from the first row anew. False, with `error`,
    // when it cannot be read.
    bool open(QString& error);
    // The columns' names: the headings, or "Столбец 1" … without them.
    QStringList columnNames() const;
    int columnCount() const;
};

} // namespace tarvi
