#include "DataTransfer.h"

#include "DataFiles.h"
#include "JsonRecord.h"
#include "Schema.h"
#include "StderrReporter.h"
#include "TerminalProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <map>

namespace {

constexpr int kExportBatch = 1000;

FileAccess& accessFor(DataFiles& files, const RecordLayout& layout) {
    if (&layout == &otkogoLayout())
        return files.otkogo();
    if (&layout == &komuLayout())
        return files.komu();
    return files.last();
}

int automaticKey(const RecordLayout& layout) {
    for (int k = 0; k < int(layout.keys.size()); ++k)
        if (layout.keys[k].automatic)
            return k;
    return -1;
}

// Standard input can be read once only; the import reads its input twice.
bool spoolStandardInput(QTemporaryFile& spool) {
    if (!spool.open())
        return false;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || spool.write(chunk) != chunk.size())
            return chunk.isEmpty() && in.atEnd();
    }
    return spool.flush();
}

bool isBlank(const QByteArray& line) { return line.trimmed().isEmpty(); }

// Reads the input from its start and hands every record line, parsed, to `take` with its line
// number, showing progress as `what`; stops early when `take` returns false.
bool forEachRecordLine(QFile& input, const QString& what,
                       const std::function<bool(std::int64_t, const jsonrecord::Parsed&)>& take) {
    input.seek(0);
    TerminalProgress progress(what, input.size());
    std::int64_t lineNumber = 0;
    while (!input.atEnd()) {
        const QByteArray line = input.readLine();
        ++lineNumber;
        if (isBlank(line))
            continue;
        if (!take(lineNumber, jsonrecord::fromJson(line)))
            return false;
        progress.update(input.pos());
    }
    return true;
}

} // namespace

namespace datatransfer {

int exportRecords(const QString& directory, const QStringList& labels, QIODevice& out,
                  QString& errors) {
    std::vector<const RecordLayout*> layouts;
    for (const QString& label : labels.isEmpty() ? QStringList{QStringLiteral("OTKOGO"),
                                                               QStringLiteral("KOMU"),
                                                               QStringLiteral("LAST")}
                                                 : labels) {
        const RecordLayout* l = jsonrecord::layoutNamed(label);
        if (!l) {
            errors = QStringLiteral("unknown file \"%1\" (OTKOGO, KOMU or LAST)").arg(label);
            return 2;
        }
        layouts.push_back(l);
    }
    StderrReporter reporter;
    DataFiles files(directory, reporter);
    for (const RecordLayout* layout : layouts) {
        FileAccess& access = accessFor(files, *layout);
        // A missing file has nothing to export; creating it here would be a surprise.
        if (!QFileInfo::exists(access.path()))
            continue;
        access.open();
        if (!access.openNow())
            return 1;
        Record record(*layout);
        std::int64_t after = 0;
        for (;;) {
            std::vector<StoredRecord> rows;
            const FileStatus s = access.file().readPositions(after, kExportBatch, rows);
            if (s != FileStatus::Ok) {
                errors = QStringLiteral("%1: %2").arg(access.path(), access.errorText());
                return 1;
            }
            for (const StoredRecord& row : rows) {
                record.setImage(row.image);
                QByteArray line = jsonrecord::toJson(record);
                line.append('\n');
                if (out.write(line) != line.size()) {
                    errors = QStringLiteral("cannot write the output: %1").arg(out.errorString());
                    return 1;
                }
                after = row.position;
            }
            if (int(rows.size()) < kExportBatch)
                break;
        }
        access.close();
    }
    return 0;
}

int importRecords(const QString& directory, const QString& inputPath, const ImportOptions& options,
                  QString& errors) {
    QTemporaryFile spool;
    QString path = inputPath;
    if (inputPath == QStringLiteral("-")) {
        if (!spoolStandardInput(spool)) {
            errors = QStringLiteral("cannot read standard input");
            return 1;
        }
        path = spool.fileName();
    }
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        errors = QStringLiteral("cannot open %1: %2").arg(path, input.errorString());
        return 1;
    }
    // First pass: every line must be good before anything is written. The second pass reads
    // the input again rather than keeping it, so memory does not grow with its size.
    std::map<const RecordLayout*, std::int64_t> counts;
    const bool good = forEachRecordLine(
        input, QStringLiteral("Checking"), [&](std::int64_t lineNumber, const jsonrecord::Parsed& parsed) {
            if (!parsed.error.isEmpty()) {
                errors = QStringLiteral("line %1: %2").arg(lineNumber).arg(parsed.error);
                return false;
            }
            ++counts[parsed.layout];
            return true;
        });
    if (!good)
        return 2;

    StderrReporter reporter;
    DataFiles files(directory, reporter);
    std::vector<FileAccess*> open;
    const auto rollbackAll = [&] {
        for (FileAccess* a : open)
            a->file().rollback();
    };
    for (const RecordLayout* layout : {&otkogoLayout(), &komuLayout(), &lastLayout()}) {
        if (!counts.count(layout))
            continue;
        FileAccess& access = accessFor(files, *layout);
        access.open();
        if (!access.openNow() || access.isReadOnly()) {
            rollbackAll();
            errors = QStringLiteral("%1 cannot be written").arg(access.path());
            return 1;
        }
        if (access.file().begin() != FileStatus::Ok ||
            (options.replace && access.file().removeAll() != FileStatus::Ok)) {
            errors = QStringLiteral("%1: %2").arg(access.path(), access.errorText());
            access.file().rollback();
            rollbackAll();
            return 1;
        }
        open.push_back(&access);
    }

    // Second pass: add the records.
    const bool added = forEachRecordLine(
        input, QStringLiteral("Importing"), [&](std::int64_t lineNumber, const jsonrecord::Parsed& parsed) {
            FileAccess& access = accessFor(files, *parsed.layout);
            StoredRecord stored;
            const FileStatus s =
                parsed.hasNumber ? access.file().add(parsed.record->image(), stored)
                                 : access.file().addNumbered(automaticKey(*parsed.layout),
                                                             parsed.record->image(), stored);
            if (s != FileStatus::Ok)
                errors = QStringLiteral("line %1: %2: %3").arg(lineNumber).arg(access.path(), access.errorText());
            return s == FileStatus::Ok;
        });
    if (!added) {
        rollbackAll();
        return 1;
    }
    for (FileAccess* a : open) {
        if (a->file().commit() != FileStatus::Ok) {
            errors = QStringLiteral("%1: %2").arg(a->path(), a->errorText());
            rollbackAll();
            return 1;
        }
    }
    return 0;
}

} // namespace datatransfer
