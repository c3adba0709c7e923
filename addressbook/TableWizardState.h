#pragma once

#include "ColumnMapping.h"
#include "Record.h"
#include "TableLoad.h"
#include "TableReader.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// What the pages of the table wizard choose and hand on to each other.
struct TableWizardState {
    QString path;
    TableOptions options;
    std::unique_ptr<TableReader> reader;
    // The first rows, for the clerk to see how the table is read.
    QList<TableRow> preview;
    bool headings = false;
    ColumnMapping mapping;
    std::int64_t sender = 0;
    std::vector<tableload::FlaggedRow> flagged;
    std::int64_t rowsChecked = 0;

    // Opens the table with the options chosen and reads its first rows; the headings and the
    // mapping are taken from the first row anew. False, with `error`, when it cannot be read.
    bool open(QString& error);
    // The columns' names: the headings, or "Столбец 1" … without them.
    QStringList columnNames() const;
    int columnCount() const;
};
