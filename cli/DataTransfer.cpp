#include "cli/DataTransfer.h"

#include "cli/InputSpool.h"
#include "cli/JsonRecord.h"
#include "cli/StderrReporter.h"
#include "cli/TerminalProgress.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace tarvi {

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

bool isBlank(const QByteArray& line) {
    return line.trimmed().isEmpty();
}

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

// Opens the files for one piece of work and joins them to the first, so that a transaction
// begun on it spans all of them. Returns an error text.
QString openTogether(const std::vector<FileAccess*>& files, bool forWriting) {
    for (FileAccess* access : files) {
        access->open();
        if (!access->openNow())
            return QStringLiteral("%1 cannot be opened: %2")
                .arg(access->place(), access->errorText());
        if (forWriting && access->isReadOnly())
            return QStringLiteral("%1 cannot be written").arg(access->place());
        if (access != files.front() && access->file().join(files.front()->file()) != FileStatus::Ok)
            return QStringLiteral("%1: %2").arg(access->place(), access->errorText());
    }
    return {};
}

bool writeLine(QIODevice& out, const QByteArray& line, QStringList& errors) {
    if (out.write(line) == line.size())
        return true;
    errors
        << QStringLiteral("cannot write the output (is the disk full?): %1").arg(out.errorString());
    return false;
}

QString fileError(FileAccess& access) {
    return QStringLiteral("%1: %2").arg(access.place(), access.errorText());
}

// Writes every record of `access` in position order; a record that cannot be read is named in
// `errors` and stepped over. False when the output cannot be written or the file not read.
bool exportFile(FileAccess& access, QIODevice& out, QStringList& errors, bool& damaged,
                std::int64_t& written) {
    Record record(access.layout());
    RecordFile& file = access.file();
    std::int64_t after = 0;
    for (;;) {
        std::vector<StoredRecord> rows;
        const FileStatus s = file.readPositions(after, kExportBatch, rows);
        if (s != FileStatus::Ok && s != FileStatus::Corrupt) {
            errors << fileError(access);
            return false;
        }
        for (const StoredRecord& row : rows) {
            record.setImage(row.image);
            QByteArray line = jsonrecord::toJson(record);
            line.append('\n');
            if (!writeLine(out, line, errors))
                return false;
            ++written;
            after = row.position;
        }
        if (s == FileStatus::Corrupt) {
            // The rows came in position order up to the damaged one: it is the next position.
            const QString why = access.errorText();
            if (file.nextPosition(after, after) != FileStatus::Ok) {
                errors << fileError(access);
                return false;
            }
            errors << QStringLiteral(
                          "%1: the record at position %2 cannot be read and is left out (%3)")
                          .arg(access.place(), QString::number(after), why);
            damaged = true;
            continue;
        }
        if (int(rows.size()) < kExportBatch)
            return true;
    }
}

} // namespace

namespace datatransfer {

int exportRecords(const StoreAddress& store, const QStringList& labels, QIODevice& out,
                  QString& errors) {
    std::vector<const RecordLayout*> layouts;
    for (const QString& label :
         labels.isEmpty()
             ? QStringList{QStringLiteral("OTKOGO"), QStringLiteral("KOMU"), QStringLiteral("LAST")}
             : labels) {
        const RecordLayout* l = jsonrecord::layoutNamed(label);
        if (!l) {
            errors = QStringLiteral("unknown file \"%1\" (OTKOGO, KOMU or LAST)").arg(label);
            return 2;
        }
        layouts.push_back(l);
    }
    StderrReporter reporter;
    DataFiles files(store, reporter);
    files.forReadingOnly();
    std::vector<FileAccess*> present;
    for (const RecordLayout* layout : layouts) {
        FileAccess& access = accessFor(files, *layout);
        // A missing file has nothing to export; creating it here would be a surprise.
        const FileStatus there = access.file().exists();
        if (there != FileStatus::Ok && there != FileStatus::NotFound) {
            errors = fileError(access);
            return 1;
        }
        if (there == FileStatus::Ok &&
            std::find(present.begin(), present.end(), &access) == present.end())
            present.push_back(&access);
    }
    QStringList problems;
    // The first line names every file the backup holds, those without records too, so that
    // a restore empties them.
    std::vector<const RecordLayout*> named;
    for (const RecordLayout* layout : layouts)
        if (std::find(named.begin(), named.end(), layout) == named.end())
            named.push_back(layout);
    if (!writeLine(out, jsonrecord::backupBegin(named) + '\n', problems)) {
        errors = problems.join(QLatin1Char('\n'));
        return 1;
    }
    QString error = present.empty() ? QString() : openTogether(present, false);
    // One read transaction over every file: a restore running meanwhile is seen whole or not
    // at all.
    if (error.isEmpty() && !present.empty() &&
        present.front()->file().begin(RecordFile::TransactionKind::Read) != FileStatus::Ok)
        error = fileError(*present.front());
    if (!error.isEmpty()) {
        errors = error;
        return 1;
    }
    bool damaged = false;
    bool complete = true;
    std::int64_t written = 0;
    for (FileAccess* access : present)
        if (!(complete = exportFile(*access, out, problems, damaged, written)))
            break;
    if (!present.empty())
        present.front()->file().rollback();
    // Written only when every record that could be read was: a backup without it is cut short.
    complete = complete && writeLine(out, jsonrecord::backupEnd(written) + '\n', problems);
    errors = problems.join(QLatin1Char('\n'));
    return complete && !damaged ? 0 : 1;
}

// The most an import takes: a backup of ten million records at their longest typical size,
// each on a line of at most 64 KiB (a recipient with every text field at its width, each
// character written as an escape, takes under 10 KiB).
const SpoolLimits kImportLimits{std::int64_t(16) << 30, std::int64_t(64) << 10};

int importRecords(const StoreAddress& store, const QString& inputPath, const ImportOptions& options,
                  QString& errors) {
    QTemporaryFile spool;
    const SpoolOutcome spooled = spoolInput(inputPath, spool, true, kImportLimits);
    errors = spooled.error;
    if (!errors.isEmpty())
        return spooled.refused ? 2 : 1;
    QFile& input = spool;
    // First pass: every line must be good before anything is written. The second pass reads
    // the spooled copy again rather than keeping the records, so memory does not grow with
    // the input's size.
    using Kind = jsonrecord::Parsed::Kind;
    std::map<const RecordLayout*, std::int64_t> counts;
    std::int64_t records = 0;
    bool first = true;
    bool framed = false;                    // the input begins as a backup does
    std::vector<const RecordLayout*> named; // the files the backup's beginning names
    std::optional<std::int64_t> endSays;    // what the backup's last line says it holds
    const bool good = forEachRecordLine(
        input, QStringLiteral("Checking"),
        [&](std::int64_t lineNumber, const jsonrecord::Parsed& parsed) {
            const auto refuse = [&](const QString& why) {
                errors = QStringLiteral("line %1: %2").arg(QString::number(lineNumber), why);
                return false;
            };
            if (!parsed.error.isEmpty())
                return refuse(parsed.error);
            if (endSays)
                return refuse(QStringLiteral("a line after the end of the backup"));
            const bool wasFirst = std::exchange(first, false);
            if (parsed.kind == Kind::BackupBegin) {
                if (!wasFirst)
                    return refuse(QStringLiteral("the beginning of a backup in the middle"));
                framed = true;
                named = parsed.files;
                return true;
            }
            if (parsed.kind == Kind::BackupEnd) {
                endSays = parsed.records;
                return true;
            }
            if (!named.empty() &&
                std::find(named.begin(), named.end(), parsed.layout) == named.end())
                return refuse(QStringLiteral("a %1 record in a backup that does not name that file")
                                  .arg(parsed.layout->label));
            ++counts[parsed.layout];
            ++records;
            return true;
        });
    if (!good)
        return 2;
    if (framed && !endSays) {
        errors = QStringLiteral("the backup is cut short: its last line, which says how many "
                                "records it holds, is missing; nothing imported");
        return 2;
    }
    if (endSays && *endSays != records) {
        errors = QStringLiteral("the backup holds %1 records, its last line says %2: it is cut "
                                "short or altered; nothing imported")
                     .arg(QString::number(records), QString::number(*endSays));
        return 2;
    }
    if (!endSays && options.replace)
        errors = QStringLiteral("warning: the input does not say how many records it holds (a "
                                "backup of an older version?), so it cannot be told whether it "
                                "is whole");
    else if (named.empty() && options.replace)
        errors = QStringLiteral("warning: the backup does not name its files (one of an older "
                                "version?): only the files it holds records of are replaced");
    // A restore replaces every file its backup names, an empty one with nothing.
    if (options.replace)
        for (const RecordLayout* layout : named)
            counts.try_emplace(layout, 0);
    if (counts.empty())
        return 0;

    const QString warning = errors;
    StderrReporter reporter;
    DataFiles files(store, reporter);
    std::vector<FileAccess*> written;
    for (const RecordLayout* layout : {&otkogoLayout(), &komuLayout(), &lastLayout()})
        if (counts.count(layout))
            written.push_back(&accessFor(files, *layout));
    errors = openTogether(written, true);
    if (!errors.isEmpty())
        return 1;
    // One write transaction over every file written: the restore lands whole or not at all,
    // even when the disk fills or the power fails between two files.
    RecordFile& transaction = written.front()->file();
    if (transaction.begin() != FileStatus::Ok) {
        errors = fileError(*written.front());
        return 1;
    }
    if (options.replace) {
        for (FileAccess* access : written) {
            if (access->file().removeAll() != FileStatus::Ok) {
                errors = fileError(*access);
                transaction.rollback();
                return 1;
            }
        }
    }

    // Second pass: add the records.
    const bool added = forEachRecordLine(
        input, QStringLiteral("Importing"),
        [&](std::int64_t lineNumber, const jsonrecord::Parsed& parsed) {
            if (parsed.kind != Kind::Record)
                return true;
            if (!parsed.error.isEmpty() || !parsed.record) {
                errors = QStringLiteral("line %1: %2").arg(lineNumber).arg(parsed.error);
                return false;
            }
            FileAccess& access = accessFor(files, *parsed.layout);
            StoredRecord stored;
            const FileStatus s = parsed.hasNumber
                                     ? access.file().add(parsed.record->image(), stored)
                                     : access.file().addNumbered(automaticKey(*parsed.layout),
                                                                 parsed.record->image(), stored);
            // A lost connection is no fault of the line that was on its way.
            if (s == FileStatus::ConnectionLost)
                errors = fileError(access);
            else if (s != FileStatus::Ok)
                errors = QStringLiteral("line %1: %2").arg(lineNumber).arg(fileError(access));
            return s == FileStatus::Ok;
        });
    if (!added) {
        transaction.rollback();
        return 1;
    }
    if (transaction.commit() != FileStatus::Ok) {
        errors = fileError(*written.front());
        return 1;
    }
    errors = warning;
    return 0;
}

} // namespace datatransfer

} // namespace tarvi
