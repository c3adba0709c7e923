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
#include <limits>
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

// What a record is called in messages: "sender 3", "recipient 5", "layout 2".
QString numbered(const RecordLayout& layout, std::int64_t number) {
    const char* what = &layout == &otkogoLayout() ? "sender"
                       : &layout == &komuLayout() ? "recipient"
                                                  : "layout";
    return QStringLiteral("%1 %2").arg(QLatin1String(what), QString::number(number));
}

std::int64_t numberOf(const Record& record) {
    const int key = automaticKey(record.layout());
    return record.number(*record.layout().keys[key].component);
}

// The lowest and the highest number a file holds: outside them no number of an input can be
// taken, so that adding new records to a large book costs no look-up each. Empty when the
// file holds none.
std::optional<std::pair<std::int64_t, std::int64_t>> numberRange(FileAccess& access) {
    const int key = automaticKey(access.layout());
    KeyPoint lowest;
    if (access.file().nextKeyPoint(key, std::nullopt, lowest) != FileStatus::Ok)
        return std::nullopt;
    std::vector<StoredRecord> highest;
    if (access.file().readKey(key, std::nullopt, Direction::Backward, 1, highest) !=
            FileStatus::Ok ||
        highest.empty())
        return std::pair{lowest.value, std::numeric_limits<std::int64_t>::max()};
    Record record(access.layout());
    record.setImage(highest.front().image);
    return std::pair{lowest.value, numberOf(record)};
}

// Refuses an input whose numbers the book already holds, naming the first ones: added as they
// stand they would give two records one number, and a print by number would take both. Numbers
// shared among the input's own records are its own affair, as in a restore. Read inside the
// write transaction, so that what it finds free stays free. Returns the exit status.
int refuseTakenNumbers(QFile& input, DataFiles& files, const std::vector<FileAccess*>& written,
                       QString& errors) {
    constexpr int kNamed = 5;
    std::map<const RecordLayout*, std::pair<std::int64_t, std::int64_t>> ranges;
    for (FileAccess* access : written)
        if (const auto range = numberRange(*access))
            ranges.emplace(&access->layout(), *range);
    if (ranges.empty())
        return 0;
    QStringList taken;
    bool failed = false;
    forEachRecordLine(input, QStringLiteral("Checking numbers"),
                      [&](std::int64_t lineNumber, const jsonrecord::Parsed& parsed) {
                          if (parsed.kind != jsonrecord::Parsed::Kind::Record ||
                              !parsed.hasNumber || !ranges.count(parsed.layout))
                              return true;
                          const std::int64_t number = numberOf(*parsed.record);
                          const auto [low, high] = ranges.at(parsed.layout);
                          if (number < low || number > high)
                              return true;
                          FileAccess& access = accessFor(files, *parsed.layout);
                          std::int64_t holders = 0;
                          if (access.file().countKey(automaticKey(*parsed.layout), number,
                                                     holders) != FileStatus::Ok) {
                              errors = fileError(access);
                              failed = true;
                              return false;
                          }
                          if (holders > 0)
                              taken << QStringLiteral("%1 (line %2)")
                                           .arg(numbered(*parsed.layout, number),
                                                QString::number(lineNumber));
                          return taken.size() < kNamed;
                      });
    if (failed)
        return 1;
    if (taken.isEmpty())
        return 0;
    errors = QStringLiteral("the book already holds %1%2: nothing imported. --renumber adds the "
                            "records under new numbers; --replace restores a backup in place of "
                            "the book")
                 .arg(taken.join(QStringLiteral(", ")),
                      taken.size() == kNamed ? QStringLiteral(" and perhaps more") : QString());
    return 2;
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
    bool framed = false;                              // the input begins as a backup does
    std::vector<const RecordLayout*> named;           // the files the backup's beginning names
    std::optional<std::int64_t> endSays;              // what the backup's last line says it holds
    std::map<std::int64_t, std::int64_t> senderLines; // renumbering: each sender's line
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
            if (options.renumber && parsed.layout == &otkogoLayout() && parsed.hasNumber) {
                const auto [at, fresh] = senderLines.emplace(numberOf(*parsed.record), lineNumber);
                if (!fresh)
                    return refuse(
                        QStringLiteral("sender %1 is on line %2 too: renumbered, its "
                                       "recipients could follow either")
                            .arg(QString::number(at->first), QString::number(at->second)));
            }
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
    if (!options.replace && !options.renumber) {
        const int status = refuseTakenNumbers(input, files, written, errors);
        if (status != 0) {
            transaction.rollback();
            return status;
        }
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

    // Second pass: add the records. Renumbering, the senders go first, so that their
    // recipients know their new numbers.
    std::map<std::int64_t, std::int64_t> newSenders;
    const auto addRecords = [&](bool senders) {
        return forEachRecordLine(
            input, QStringLiteral("Importing"),
            [&](std::int64_t lineNumber, const jsonrecord::Parsed& parsed) {
                if (parsed.kind != Kind::Record)
                    return true;
                if (!parsed.error.isEmpty() || !parsed.record) {
                    errors = QStringLiteral("line %1: %2").arg(lineNumber).arg(parsed.error);
                    return false;
                }
                if (options.renumber && (parsed.layout == &otkogoLayout()) != senders)
                    return true;
                FileAccess& access = accessFor(files, *parsed.layout);
                Record record = *parsed.record;
                if (options.renumber && parsed.layout == &komuLayout()) {
                    const auto sender = newSenders.find(record.number(kom::IDOTKOGO));
                    if (sender != newSenders.end())
                        record.setNumber(kom::IDOTKOGO, sender->second);
                }
                StoredRecord stored;
                const FileStatus s = parsed.hasNumber && !options.renumber
                                         ? access.file().add(record.image(), stored)
                                         : access.file().addNumbered(automaticKey(*parsed.layout),
                                                                     record.image(), stored);
                if (s == FileStatus::Ok && senders && parsed.hasNumber) {
                    Record added(otkogoLayout());
                    added.setImage(stored.image);
                    newSenders[numberOf(record)] = numberOf(added);
                }
                // A lost connection is no fault of the line that was on its way.
                if (s == FileStatus::ConnectionLost)
                    errors = fileError(access);
                else if (s != FileStatus::Ok)
                    errors = QStringLiteral("line %1: %2").arg(lineNumber).arg(fileError(access));
                return s == FileStatus::Ok;
            });
    };
    const bool added = options.renumber ? addRecords(true) && addRecords(false) : addRecords(false);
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
