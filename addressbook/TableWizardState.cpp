#include "TableWizardState.h"

#include <algorithm>

namespace {
constexpr int kPreviewRows = 8;
}

bool TableWizardState::open(QString& error) {
    preview.clear();
    reader = openTable(path, options, error);
    if (!reader)
        return false;
    TableRow row;
    while (preview.size() < kPreviewRows && reader->next(row))
        preview << row;
    if (!reader->errorText().isEmpty()) {
        error = reader->errorText();
        reader.reset();
        return false;
    }
    if (preview.isEmpty()) {
        error = QStringLiteral("В таблице нет ни одной заполненной строки.");
        reader.reset();
        return false;
    }
    headings = ColumnMapping::looksLikeHeaders(preview.front().cells);
    mapping = headings ? ColumnMapping::fromHeaders(preview.front().cells) : ColumnMapping();
    return true;
}

int TableWizardState::columnCount() const {
    qsizetype n = 0;
    for (const TableRow& row : preview)
        n = std::max(n, row.cells.size());
    return int(n);
}

QStringList TableWizardState::columnNames() const {
    QStringList names;
    for (int c = 0; c < columnCount(); ++c) {
        const QString heading =
            headings && c < preview.front().cells.size() ? preview.front().cells[c].simplified() : QString();
        names << (heading.isEmpty() ? QStringLiteral("Столбец %1").arg(c + 1) : heading);
    }
    return names;
}
