/*
 * Parses the program's command line and runs its verbs: data (export, import, find, verify,
 * load-table), print (envelope, front, back, list103) and batch (assign-ids, sent). verbFirst
 * first moves any leading --dir/--store pairs behind the verb's two words, and runCommandLine
 * dispatches on the first word. Each run function parses options from the third argument with
 * parseOptions, refuses options that belong to other verbs and checks the book folder, then hands
 * a request to its library function. Messages go to stderr under the program's name; a wrong
 * command line returns kUsageError, and other outcomes return the statuses listed in kUsage.
 */
#include "cli/CommandLine.h"

#include "book/BatchWrite.h"
#include "book/NumberList.h"
#include "cli/DataTransfer.h"
#include "cli/FindVerb.h"
#include "cli/JsonRecord.h"
#include "cli/StderrReporter.h"
#include "cli/TableLoadCommand.h"
#include "cli/TerminalProgress.h"
#include "cli/VerifyVerb.h"
#include "printing/BatchPrint.h"
#include "printing/MailingListRun.h"
#include "printing/PdfTarget.h"
#include "printing/PrintQueue.h"
#include "storage/BookFolderRights.h"
#include "storage/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tarvi {

namespace {

// Written to stdout for --help and -h; the exit statuses it lists are the ones the run functions
// below return.
const char kUsage[] =
    "Usage: tarvi [--dir DIR | --store URL | --default-book]\n"
    "  or:  tarvi VERB [OPTION]…\n"
    "Keeps an address book of senders and their recipients and prints from it envelopes\n"
    "220 x 110 mm, both sides of the delivery-notification form 119 and the lists of form 103.\n"
    "\n"
    "Without a verb the application window opens on the data files in the working directory\n"
    "(or on the server named by Url in the Store section of vardelo.INI there), or on:\n"
    "  --dir DIR       the data files of the folder DIR;\n"
    "  --store URL     the tables on the PostgreSQL server postgresql://…;\n"
    "  --default-book  the book the office named for every station in /etc/xdg/tarvi/tarvi.conf\n"
    "                  (Dir=FOLDER or Store=URL in its [Book] section), or else the user's own\n"
    "                  book in ~/.local/share/tarvi, made at the first start. The applications\n"
    "                  menu starts the program so.\n"
    "\n"
    "Verbs:\n"
    "  data export [--dir DIR | --store URL] [--file OTKOGO|KOMU|LAST]\n"
    "        Write the records as JSON Lines to standard output.\n"
    "  data import [--dir DIR | --store URL] [--replace | --renumber] FILE|-\n"
    "        Add the records of a JSON Lines file (or standard input); a number the book\n"
    "        already holds refuses it (exit status 2), unless --renumber gives the records\n"
    "        new numbers, recipients following their sender's; with --replace,\n"
    "        every file named in the input holds exactly its records afterwards.\n"
    "  data find [--dir DIR | --store URL] TEXT\n"
    "        Write every sender and recipient holding TEXT (part of a name, an address line,\n"
    "        a telephone or the index; any case, \"ё\" as \"е\") as JSON Lines, best match\n"
    "        first. Exit status 0 when something matched, 1 when nothing did, 2 when a\n"
    "        record could not be read (what matched is written; each one is named).\n"
    "  data verify [--dir DIR | --store URL]\n"
    "        Read every record of every file and name each one that is damaged, a copy of\n"
    "        another, filed under another sender or number than it was written with, or a\n"
    "        recipient of a sender the book does not hold. Exit status 2 when there is one.\n"
    "  data load-table [--dir DIR | --store URL] --sender ID1 [--encoding auto|utf-8|cp1251]\n"
    "        [--delimiter auto|;|,|tab] [--map \"Heading=FIELD,…\"] [--check] [--skip-bad] FILE|-\n"
    "        Add the rows of a CSV file or an .xlsx workbook as recipients of sender ID1,\n"
    "        all or nothing, after checking every row. A flagged row refuses the table\n"
    "        (exit status 2) unless --skip-bad; --check only lists them (exit status 3).\n"
    "  print envelope|front|back --sender ID1 (--recipient ID2 | --recipients LIST | --all)\n"
    "        [--pdf FILE | --printer QUEUE] [--copies N] [--dir DIR | --store URL]\n"
    "        Print the envelope, or the front or the back of the delivery-notification\n"
    "        form 119, of one recipient, of a LIST of recipients (numbers and ranges:\n"
    "        3,7,10-25) or of every recipient of a sender (one page each) into a PDF file,\n"
    "        or N times (1 to 99) on the printer QUEUE (the station's default printer\n"
    "        when neither --pdf nor --printer is given), each page on its own paper.\n"
    "        A printer that is missing, stopped or refusing jobs prints nothing (exit\n"
    "        status 1). The pages come in recipient-number order, the same for all three\n"
    "        pieces.\n"
    "  print envelope|front|back --sender ID1 (--recipient ID2 | --recipients LIST | --all)\n"
    "        --check [--dir DIR | --store URL]\n"
    "        Print nothing; list every recipient with a line too long for its place in\n"
    "        the current layout's fonts (it would be cut). Exit status 3 when there is one.\n"
    "  print list103 --sender ID1 (--recipients LIST | --all)\n"
    "        [--pdf FILE | --printer QUEUE] [--copies N] [--number N]\n"
    "        [--date DD.MM.YYYY] [--payment stamps|cashless|franking|online]\n"
    "        [--services-payment stamps|cashless|franking|online]\n"
    "        [--rank none|government|military|official|judicial|administrative]\n"
    "        [--payer sender|addressee]\n"
    "        [--dir DIR | --store URL]\n"
    "        Print the lists of form 103 that the recipients' registered items are handed\n"
    "        in with, each in two copies: one list for each kind and category of item\n"
    "        and notification of delivery, dated DD.MM.YYYY (today when not given) and\n"
    "        numbered from N (1 to 999999); without --number each sender's lists go on\n"
    "        from the last number the book keeps for that sender and day. An item the post\n"
    "        office would refuse (no kind or category, an index not of six digits, an\n"
    "        identifier that is not a domestic one) stops it: nothing written, exit status\n"
    "        2, each named. A registered item without an identifier is only warned of.\n"
    "  batch assign-ids --sender ID1 (--recipients LIST | --all) --first ID\n"
    "        [--dir DIR | --store URL]\n"
    "        Give the recipients without a postal identifier consecutive identifiers from ID\n"
    "        (61400012345679 or RA473124829RU), in recipient-number order, all or none. A\n"
    "        range that runs out, starts with a wrong check digit or holds an identifier a\n"
    "        recipient of the book has, is refused (exit status 2).\n"
    "  batch sent --sender ID1 (--recipients LIST | --all) [--date DD.MM.YYYY]\n"
    "        [--dir DIR | --store URL]\n"
    "        Record the date the recipients' items were sent (today when not given).\n"
    "--dir DIR takes the data files of DIR (the working directory when neither is given);\n"
    "--store postgresql://… takes the tables on a PostgreSQL server instead.\n"
    "An option is given once, with a value that is not empty; --pdf takes a file name, never\n"
    "\"-\" (a PDF is not written to standard output).\n"
    "-- ends the options: what follows is taken as it stands (a TEXT that starts with -).\n"
    "  --help     Show this text.\n"
    "  --version  Show the version.\n"
    "\n"
    "Exit statuses:\n"
    "  0   done (data find: something matched)\n"
    "  1   the data or a file could not be read or written, or a record could not be read;\n"
    "      data find: nothing matched\n"
    "  2   batch assign-ids: the range refused, nothing written; print list103: an item\n"
    "      the post office would refuse, nothing written;\n"
    "      data import: the input refused (a bad line, a backup cut short, a number the\n"
    "      book already holds), nothing written;\n"
    "      data load-table: the table refused (damaged, empty, a flagged row), nothing\n"
    "      written; data find: the data or a record could not be read; data verify: a\n"
    "      record that cannot be trusted\n"
    "  3   --check: a flagged row, or a line that would be cut in print\n"
    "  64  the command line is wrong (nothing was done)\n";

// Every message goes to stderr under the program's name, so stdout carries only what a verb writes
// as its result.
void printError(const QString& text) {
    std::fprintf(stderr, "tarvi: %s\n", qUtf8Printable(text));
}

// Adds the pointer to --help and returns the status for a wrong command line, so callers can
// return its result directly.
int usageError(const QString& text) {
    printError(text);
    std::fprintf(stderr, "Try 'tarvi --help'.\n");
    return kUsageError;
}

// Options of a verb: "--name value" pairs, flags and positional arguments.
struct Options {
    // The working directory unless --dir is given; dirGiven tells the two apart, since a --dir
    // that names the working directory still conflicts with --store.
    QString dir = QDir::currentPath();
    bool dirGiven = false;
    // A server address; empty means the book is the folder in dir.
    QString store;
    // --file may be repeated, each value appended; any other option with a value is refused the
    // second time.
    QStringList files;
    bool replace = false;
    bool renumber = false;
    QString encoding, delimiter, map;
    bool skipBad = false;
    QString sender, recipient, recipients, pdf;
    QString number, date, payment, servicesPayment, rank, payer;
    QString first;                  // batch assign-ids: the first identifier of the range
    std::optional<QString> printer; // print: a queue; empty: the station's default
    // Kept as text and checked by the verb, which gives the allowed range in its message.
    QString copies;
    bool all = false;
    bool check = false;
    // Words that are not options, and every argument after "--".
    QStringList positional;
    // The first problem met; once it is set, parsing stops and the caller reports it as a usage
    // error.
    QString error;
};

// Whether an option of the list's heading was given, which only print list103 takes.
bool listChoicesGiven(const Options& o) {
    // --date is left out, because batch sent takes it too; callers test it separately.
    return !o.number.isEmpty() || !o.payment.isEmpty() || !o.servicesPayment.isEmpty() ||
           !o.rank.isEmpty() || !o.payer.isEmpty();
}

// Reads args from index `from` on, after the verb's two words, in one pass. A value is simply the
// next argument even when it starts with --, so "--sender --all" sets sender to "--all", which
// recordNumber then refuses.
Options parseOptions(const QStringList& args, int from) {
    Options o;
    bool optionsEnded = false;
    QHash<QString, bool> given; // the options with a value seen so far
    for (int i = from; i < args.size(); ++i) {
        const QString& a = args[i];
        // The first "--" only switches the mode and is dropped: std::exchange returns the old
        // flag, so from then on every argument, a second "--" included, is positional.
        if (optionsEnded || a == QStringLiteral("--")) {
            if (std::exchange(optionsEnded, true))
                o.positional << a;
            continue;
        }
        // An empty value is an unset variable in a script, and a second value of an option
        // that takes one would silently win over the first: both are refused.
        const auto value = [&]() -> QString {
            // On a missing, empty or repeated value the lambda sets error and returns empty
            // without moving i; the loop then breaks at the check after the branches.
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(a);
                return {};
            }
            if (args[i + 1].isEmpty()) {
                o.error = QStringLiteral("%1 needs a value, not an empty one").arg(a);
                return {};
            }
            // --file is exempt because it collects a list; every other option is recorded in
            // `given` on its first value.
            if (a != QStringLiteral("--file") && std::exchange(given[a], true)) {
                o.error = QStringLiteral("%1 is given twice").arg(a);
                return {};
            }
            return args[++i];
        };
        if (a == QStringLiteral("--dir")) {
            o.dir = value();
            o.dirGiven = true;
        } else if (a == QStringLiteral("--store")) {
            o.store = value();
        } else if (a == QStringLiteral("--file"))
            o.files << value();
        else if (a == QStringLiteral("--replace"))
            o.replace = true;
        else if (a == QStringLiteral("--renumber"))
            o.renumber = true;
        else if (a == QStringLiteral("--sender"))
            o.sender = value();
        else if (a == QStringLiteral("--recipient"))
            o.recipient = value();
        else if (a == QStringLiteral("--recipients"))
            o.recipients = value();
        else if (a == QStringLiteral("--number"))
            o.number = value();
        else if (a == QStringLiteral("--date"))
            o.date = value();
        else if (a == QStringLiteral("--payment"))
            o.payment = value();
        else if (a == QStringLiteral("--services-payment"))
            o.servicesPayment = value();
        else if (a == QStringLiteral("--rank"))
            o.rank = value();
        else if (a == QStringLiteral("--payer"))
            o.payer = value();
        else if (a == QStringLiteral("--pdf"))
            o.pdf = value();
        else if (a == QStringLiteral("--printer"))
            o.printer = value();
        else if (a == QStringLiteral("--copies"))
            o.copies = value();
        else if (a == QStringLiteral("--first"))
            o.first = value();
        else if (a == QStringLiteral("--all"))
            o.all = true;
        else if (a == QStringLiteral("--check"))
            o.check = true;
        else if (a == QStringLiteral("--encoding"))
            o.encoding = value();
        else if (a == QStringLiteral("--delimiter"))
            o.delimiter = value();
        else if (a == QStringLiteral("--map"))
            o.map = value();
        else if (a == QStringLiteral("--skip-bad"))
            o.skipBad = true;
        else if (a.startsWith(QStringLiteral("--")))
            o.error = QStringLiteral("unknown option %1").arg(a);
        else
            o.positional << a;
        // Parsing stops at the first error, so only one message is shown and the remaining
        // arguments are not looked at.
        if (!o.error.isEmpty())
            break;
    }
    // "-" is no file here: writing a PDF to standard output is not offered.
    if (o.error.isEmpty() && o.pdf == QStringLiteral("-"))
        o.error = QStringLiteral("--pdf needs a file name; \"-\" (standard output) is not taken");
    // These checks run only while no error is set, so the first failure is the one reported: both
    // --dir and --store, then a store that is no server address, then a folder that does not exist
    // (checked only without a store).
    if (o.error.isEmpty() && o.dirGiven && !o.store.isEmpty())
        o.error = QStringLiteral("give either --dir or --store");
    else if (o.error.isEmpty() && !o.store.isEmpty() && !StoreAddress::isServerAddress(o.store))
        o.error = QStringLiteral("--store needs a postgresql:// address");
    else if (o.error.isEmpty() && o.store.isEmpty() && !QDir(o.dir).exists())
        o.error = QStringLiteral("no such directory: %1").arg(o.dir);
    return o;
}

// A server address is kept together with the working directory; the folder address uses dir, which
// is the working directory when --dir was not given.
StoreAddress storeOf(const Options& o) {
    return o.store.isEmpty() ? StoreAddress::folder(o.dir)
                             : StoreAddress::server(o.store, QDir::currentPath());
}

// Names and addresses that every user of the computer can read: the verb goes on, for the
// files are as they were made, but their owner is told how to close them.
void warnOfOpenFiles(const QString& directory) {
    // An empty list means nothing is open to other users, so there is no warning.
    const QStringList open = bookFilesOthersCanRead(directory);
    if (open.isEmpty())
        return;
    QStringList shown;
    for (const QString& path : open)
        shown << QDir::toNativeSeparators(path);
    printError(QStringLiteral("warning: every user of this computer can read %1; keep the book "
                              "to its clerks with: chmod -R o-rwx '%2'")
                   .arg(shown.join(QStringLiteral(", ")),
                        QDir::toNativeSeparators(QDir(directory).absolutePath())));
}

// A book folder this user cannot read fails the verb: read as an empty book, a backup run as
// the wrong user would look whole and hold nothing.
std::optional<int> refuseUnreadableFolder(const Options& o) {
    // A server book has no folder to check.
    if (!o.store.isEmpty())
        return std::nullopt;
    // An empty refusal means the folder can be read; only then does the warning about files open
    // to others follow.
    const QString refusal = bookFolderRefusal(o.dir);
    if (refusal.isEmpty()) {
        warnOfOpenFiles(o.dir);
        return std::nullopt;
    }
    printError(refusal);
    // Status 1: the data could not be read.
    return 1;
}

// Accepts whole decimal numbers from 0 to 9999999. "12" gives 12, while "-1", "10000000", "1.5"
// and words give nullopt. Zero passes here, and data load-table refuses it on its own.
std::optional<std::int64_t> recordNumber(const QString& text) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 0 || n > 9999999)
        return std::nullopt;
    return n;
}

// The library functions return several messages in one string, one per line; each is printed as
// its own error line, and empty lines are dropped.
void printErrors(const QString& errors) {
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        printError(line);
}

// Checks, in this order, the sender, the encoding, the delimiter, the single FILE and the absence
// of other verbs' options, then the folder; tableloadcommand::run then does the work and decides
// the status.
int runLoadTable(const Options& o) {
    // Keys are lowercase, and the options are lowercased before lookup, so --encoding UTF-8 and
    // --delimiter TAB are accepted; an absent option means auto.
    static const QHash<QString, TableEncoding> kEncodings = {
        {QStringLiteral("auto"), TableEncoding::Auto},
        {QStringLiteral("utf-8"), TableEncoding::Utf8},
        {QStringLiteral("cp1251"), TableEncoding::Cp1251},
    };
    static const QHash<QString, TableDelimiter> kDelimiters = {
        {QStringLiteral("auto"), TableDelimiter::Auto},
        {QStringLiteral(";"), TableDelimiter::Semicolon},
        {QStringLiteral(","), TableDelimiter::Comma},
        {QStringLiteral("tab"), TableDelimiter::Tab},
    };
    const auto sender = recordNumber(o.sender);
    // A sender number of 0 is refused here, although recordNumber accepts it.
    if (!sender || *sender == 0)
        return usageError(QStringLiteral("data load-table needs --sender ID1, a sender's number"));
    const QString encoding = o.encoding.isEmpty() ? QStringLiteral("auto") : o.encoding.toLower();
    if (!kEncodings.contains(encoding))
        return usageError(QStringLiteral("--encoding is auto, utf-8 or cp1251"));
    const QString delimiter =
        o.delimiter.isEmpty() ? QStringLiteral("auto") : o.delimiter.toLower();
    if (!kDelimiters.contains(delimiter))
        return usageError(QStringLiteral("--delimiter is auto, \";\", \",\" or tab"));
    if (o.positional.size() != 1)
        return usageError(
            QStringLiteral("data load-table takes one FILE (or - for standard input)"));
    if (o.replace || o.renumber || !o.files.isEmpty() || !o.recipient.isEmpty() ||
        !o.recipients.isEmpty() || !o.pdf.isEmpty() || o.all || listChoicesGiven(o) ||
        !o.date.isEmpty())
        return usageError(QStringLiteral("unexpected arguments for data load-table"));
    if (const auto refused = refuseUnreadableFolder(o))
        return *refused;
    // positional.front() is the FILE, or "-" for standard input, passed on as written.
    const tableloadcommand::Request request{
        storeOf(o),
        *sender,
        {kEncodings.value(encoding), kDelimiters.value(delimiter), {}},
        o.map,
        o.check,
        o.skipBad,
        o.positional.front()};
    QString errors;
    // errors is printed whatever status run returns, since it may hold lines even when the table
    // was loaded.
    const int status = tableloadcommand::run(request, errors);
    printErrors(errors);
    return status;
}

// args[1] is "data" and args[2] its verb, so options start at index 3. load-table is sent off
// first, because the checks that follow refuse the very options it takes.
int runData(const QStringList& args) {
    if (args.size() < 3)
        return usageError(QStringLiteral("data needs export, import, find, verify or load-table"));
    const Options o = parseOptions(args, 3);
    if (!o.error.isEmpty())
        return usageError(o.error);
    if (args[2] == QStringLiteral("load-table"))
        return runLoadTable(o);
    if (!o.encoding.isEmpty() || !o.delimiter.isEmpty() || !o.map.isEmpty() || o.skipBad)
        return usageError(QStringLiteral(
            "--encoding, --delimiter, --map and --skip-bad belong to data load-table"));
    if (!o.sender.isEmpty() || !o.recipient.isEmpty() || !o.recipients.isEmpty() ||
        !o.pdf.isEmpty() || o.all || o.check || listChoicesGiven(o) || !o.date.isEmpty())
        return usageError(QStringLiteral("--sender, --recipient, --recipients, --pdf, --all, "
                                         "--check and the options of list103 belong to print"));
    // An unknown data verb is reported as a usage error before the folder is checked or warned
    // about.
    if (args[2] != QStringLiteral("export") && args[2] != QStringLiteral("import") &&
        args[2] != QStringLiteral("find") && args[2] != QStringLiteral("verify"))
        return usageError(QStringLiteral("unknown data verb %1").arg(args[2]));
    if (const auto refused = refuseUnreadableFolder(o))
        return *refused;
    QString errors;
    int status;
    if (args[2] == QStringLiteral("export")) {
        if (!o.positional.isEmpty() || o.replace || o.renumber)
            return usageError(
                QStringLiteral("data export takes only --dir or --store, and --file"));
        // Each --file label must name a known layout; with no --file the list stays empty and is
        // passed on as it is.
        for (const QString& label : o.files)
            if (!jsonrecord::layoutNamed(label))
                return usageError(
                    QStringLiteral("unknown file \"%1\" (OTKOGO, KOMU or LAST)").arg(label));
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        status = datatransfer::exportRecords(storeOf(o), o.files, out, errors);
        // A failed flush turns a success into status 1; an earlier failure keeps its own status
        // and message.
        if (!out.flush() && status == 0) {
            errors = QStringLiteral("cannot write the output");
            status = 1;
        }
    } else if (args[2] == QStringLiteral("import")) {
        if (o.positional.size() != 1 || !o.files.isEmpty())
            return usageError(
                QStringLiteral("data import takes one FILE (or - for standard input)"));
        // --replace and --renumber are the import's two modes and cannot be combined.
        if (o.replace && o.renumber)
            return usageError(QStringLiteral("--renumber adds to the book; --replace restores a "
                                             "backup with its own numbers: give one"));
        status = datatransfer::importRecords(storeOf(o), o.positional.front(),
                                             {o.replace, o.renumber}, errors);
    } else if (args[2] == QStringLiteral("find")) {
        if (o.positional.size() != 1 || o.replace || o.renumber || !o.files.isEmpty())
            return usageError(QStringLiteral("data find takes one TEXT"));
        // The trimmed TEXT must not be empty: "  " is refused, while " ab " is passed on
        // untrimmed.
        if (o.positional.front().trimmed().isEmpty())
            return usageError(QStringLiteral("data find needs a TEXT to look for"));
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        status = findverb::findRecords(storeOf(o), o.positional.front(), out, errors);
        // For find, status 1 means nothing matched, so a write failure takes 2 instead; a status
        // that is already 2 keeps its own message.
        if (!out.flush() && status != 2) {
            errors = QStringLiteral("cannot write the output");
            status = 2;
        }
    } else if (args[2] == QStringLiteral("verify")) {
        if (!o.positional.isEmpty() || o.replace || o.renumber || !o.files.isEmpty())
            return usageError(QStringLiteral("data verify takes only --dir or --store"));
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        status = verifyverb::verifyBook(storeOf(o), out, errors);
    } else {
        return usageError(QStringLiteral("unknown data verb %1").arg(args[2]));
    }
    printErrors(errors);
    return status;
}

// Whether a run went over at least one recipient; what stopped it otherwise is said.
bool ranOverSomething(const batchprint::Result& result) {
    // A failure prints its message, and a run that reached no recipient prints the no-records
    // title and text; in both cases the caller exits with 1.
    if (result.failed) {
        printError(result.error);
        return false;
    }
    if (result.pages == 0) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(batchprint::kNoRecordsTitle),
                     qUtf8Printable(batchprint::kNoRecordsText));
        return false;
    }
    return true;
}

// Lists the recipients whose printed lines would be cut, one line each; 0 when none would be.
int runFitCheck(const StoreAddress& store, const batchprint::Request& request) {
    StderrReporter reporter;
    DataFiles files(store, reporter);
    // Opened for reading only; a check writes nothing to the book.
    files.forReadingOnly();
    std::vector<batchprint::CutRecipient> cut;
    const auto result = batchprint::checkFit(files, request, cut);
    if (!ranOverSomething(result))
        return 1;
    // One stdout line per cut line: sender/recipient, name, the element name without its first
    // character, the text and the overrun in millimetres. InMargin marks a line that falls in the
    // printer's unprintable margin rather than one that is too long.
    for (const batchprint::CutRecipient& r : cut)
        for (const textfit::CutLine& line : r.lines)
            std::printf(line.reason == textfit::CutLine::Reason::InMargin
                            ? "%lld/%lld %s: %s \"%s\" is %.1f mm inside the printer's "
                              "unprintable margin\n"
                            : "%lld/%lld %s: %s \"%s\" is %.1f mm too long\n",
                        static_cast<long long>(r.sender), static_cast<long long>(r.recipient),
                        qUtf8Printable(r.name), qUtf8Printable(line.element.mid(1)),
                        qUtf8Printable(line.text), line.overrun.value);
    // The summary goes to stderr so that stdout holds only the cut lines; the status is 3 when any
    // recipient has one.
    std::fprintf(stderr, "%d checked, %d with lines that would be cut\n", result.pages,
                 int(cut.size()));
    return cut.empty() ? 0 : 3;
}

// The recipients a print names: one, a list, or every one of the sender. A listed number
// with no record refuses the whole command line, before anything is written.
struct Selection {
    // Set only by --recipient; the number is parsed but not looked up in the book here.
    std::optional<std::int64_t> recipient;
    std::vector<RecipientKey> pieces; // --recipients, or --all for the list of form 103
    QString error;                    // the command line is wrong
    QString unreadable;               // the recipients could not be read: no usage error
};

Selection selectionOf(const Options& o, std::int64_t sender, const StoreAddress& store,
                      bool listsOnly) {
    // Exactly one of the three must be given; --recipient 5 with --all counts 2 and is refused.
    // Here listsOnly, which list103 and batch pass, only chooses the message.
    const int given = int(!o.recipient.isEmpty()) + int(!o.recipients.isEmpty()) + int(o.all);
    if (given != 1)
        return {{},
                {},
                listsOnly ? QStringLiteral("give either --recipients LIST or --all")
                          : QStringLiteral("give one of --recipient ID2, "
                                           "--recipients LIST or --all")};
    Selection selection;
    if (!o.recipient.isEmpty()) {
        // list103 and batch work on lists, so a single --recipient is refused for them.
        if (listsOnly)
            return {{}, {}, QStringLiteral("print list103 takes --recipients LIST or --all")};
        selection.recipient = recordNumber(o.recipient);
        if (!selection.recipient)
            selection.error = QStringLiteral("--recipient needs a record number");
        return selection;
    }
    StderrReporter reporter;
    DataFiles files(store, reporter);
    files.forReadingOnly();
    // With --all, the recipients are read from the book only when listsOnly; otherwise pieces
    // stays empty, and neither a recipient nor a list reaches the print request.
    if (o.all) {
        if (listsOnly)
            selection.pieces = batchprint::recipientsOf(files, sender, selection.unreadable);
        return selection;
    }
    // A LIST such as 3,7,10-25 becomes one RecipientKey for each number NumberList yields, all
    // under this sender.
    const NumberList list = NumberList::parse(o.recipients);
    if (!list.error.isEmpty())
        return {{}, {}, QStringLiteral("--recipients: %1").arg(list.error)};
    for (std::int64_t n : list.numbers)
        selection.pieces.push_back({sender, n});
    // missingOf returns the keys with no record, and only the first is named. A read failure goes
    // to unreadable instead, which callers report with status 1 rather than as a usage error.
    const std::vector<RecipientKey> missing =
        batchprint::missingOf(files, selection.pieces, selection.unreadable);
    if (!missing.empty())
        selection.error = QStringLiteral("--recipients: sender %1 has no recipient %2")
                              .arg(sender)
                              .arg(missing.front().recipient);
    return selection;
}

// Shared by list103 and batch sent, the two verbs that take --date.
const QString kDateWanted = QStringLiteral("--date needs a date such as 13.12.2026");

// --date as given, or today; empty when it is no date.
std::optional<QDate> dateOf(const Options& o) {
    if (o.date.isEmpty())
        return QDate::currentDate();
    // The format is strictly dd.MM.yyyy; text that does not parse, or that names no real day,
    // gives an invalid QDate and so nullopt.
    const QDate date = QDate::fromString(o.date, QStringLiteral("dd.MM.yyyy"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The choice named `text` of `names`, in the order of `values`; the first when none is named.
template <typename Value, std::size_t N>
std::optional<Value> choiceOf(const QString& text, const std::array<const char*, N>& names,
                              const std::array<Value, N>& values) {
    // An absent option takes values[0], so each names array begins with its default. Matching is
    // exact and case-sensitive: --rank military gives kRanks[2], while --rank Military gives
    // nullopt.
    if (text.isEmpty())
        return values[0];
    for (std::size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i]))
            return values[i];
    return std::nullopt;
}

// Matched by position to mailinglist::kPayments, kRanks and kPayers, so each pair of arrays must
// list the same choices in the same order.
constexpr std::array kPaymentNames{"stamps", "cashless", "franking", "online"};
constexpr std::array kRankNames{"none",     "government", "military",
                                "official", "judicial",   "administrative"};
constexpr std::array kPayerNames{"sender", "addressee"};

int runListPrint(const Options& o, const StoreAddress& store, std::vector<RecipientKey> pieces,
                 const std::optional<QString>& printer, int copies) {
    if (o.check)
        return usageError(QStringLiteral("print list103 has no --check"));
    // firstNumber stays 0 unless --number is given; the date starts as today and is replaced from
    // dateOf below.
    mailinglist::Request request{std::move(pieces), 0,     QDate::currentDate(), {}, o.pdf,
                                 printer,           copies};
    if (!o.number.isEmpty()) {
        bool ok = false;
        request.firstNumber = o.number.toInt(&ok);
        // --number 0, a number above mailinglist::kLastNumber, or text such as "12a" is refused.
        if (!ok || request.firstNumber < 1 || request.firstNumber > mailinglist::kLastNumber)
            return usageError(QStringLiteral("--number needs a list number from 1 to %1")
                                  .arg(mailinglist::kLastNumber));
    }
    if (const auto date = dateOf(o))
        request.date = *date;
    else
        return usageError(kDateWanted);
    // Each choice is checked in turn and the first bad one is reported; the book is not opened
    // until all are valid.
    const auto payment = choiceOf(o.payment, kPaymentNames, mailinglist::kPayments);
    const auto services = choiceOf(o.servicesPayment, kPaymentNames, mailinglist::kPayments);
    if (!payment || !services)
        return usageError(QStringLiteral("--payment and --services-payment are stamps, cashless, "
                                         "franking or online"));
    const auto rank = choiceOf(o.rank, kRankNames, mailinglist::kRanks);
    if (!rank)
        return usageError(QStringLiteral("--rank is none, government, military, official, "
                                         "judicial or administrative"));
    const auto payer = choiceOf(o.payer, kPayerNames, mailinglist::kPayers);
    if (!payer)
        return usageError(QStringLiteral("--payer is sender or addressee"));
    request.choices = {*payment, *services, *rank, *payer};
    // An empty list of pieces, such as --all for a sender without recipients, prints the
    // no-records message and returns 1 before the book is opened.
    if (request.pieces.empty()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(batchprint::kNoRecordsTitle),
                     qUtf8Printable(batchprint::kNoRecordsText));
        return 1;
    }
    StderrReporter reporter;
    // Not set to reading only, unlike the other print runs; the result reports any list numbers it
    // could not keep in the book.
    DataFiles files(store, reporter);
    const mailinglist::Result result = mailinglist::printToPdf(files, request);
    if (result.failed) {
        printError(result.error);
        // A failure with refused items is the input's fault and gives status 2; any other failure
        // gives status 1.
        return result.refused.empty() ? 1 : 2;
    }
    // Warnings leave the status at 0; they name the items listed with a remark and the list
    // numbers that were not kept.
    if (!result.warned.empty())
        std::fprintf(stderr, "warning: %zu listed with a remark: %s\n", result.warned.size(),
                     qUtf8Printable(mailinglist::namedItems(result.warned)));
    if (!result.numbersNotKept.isEmpty())
        std::fprintf(stderr,
                     "warning: the list numbers used are not kept in the book, so the "
                     "next run will propose them again: %s\n",
                     qUtf8Printable(result.numbersNotKept));
    std::fprintf(stderr, "%d %s, %d pages\n", result.lists, result.lists == 1 ? "list" : "lists",
                 result.pages);
    return 0;
}

int runPrint(const QStringList& args) {
    static const QHash<QString, batchprint::Report> kReports = {
        {QStringLiteral("envelope"), batchprint::Report::Envelope},
        {QStringLiteral("front"), batchprint::Report::Front},
        {QStringLiteral("back"), batchprint::Report::Back},
    };
    // list103 is told apart first, since its options differ; any other word must be one of the
    // three reports.
    const bool lists = args.size() >= 3 && args[2] == QStringLiteral("list103");
    if (args.size() < 3 || (!lists && !kReports.contains(args[2])))
        return usageError(QStringLiteral("print needs envelope, front, back or list103"));
    const Options o = parseOptions(args, 3);
    if (!o.error.isEmpty())
        return usageError(o.error);
    const auto sender = recordNumber(o.sender);
    if (!sender)
        return usageError(QStringLiteral("--sender needs a record number"));
    // --pdf excludes --printer and --check, --check excludes --copies, and --copies needs a
    // printer; all of this is checked before any value is.
    if (!o.pdf.isEmpty() && (o.printer || o.check))
        return usageError(QStringLiteral("--pdf FILE takes neither --printer nor --check"));
    if (o.check && !o.copies.isEmpty())
        return usageError(QStringLiteral("--check prints nothing: --copies has no place"));
    if (!o.copies.isEmpty() && !o.pdf.isEmpty())
        return usageError(QStringLiteral("--copies belongs to a printer, not to --pdf"));
    int copies = 1;
    if (!o.copies.isEmpty()) {
        bool ok = false;
        copies = o.copies.toInt(&ok);
        // --copies 0, 100 or "two" is refused.
        if (!ok || copies < 1 || copies > 99)
            return usageError(QStringLiteral("--copies needs a number from 1 to 99"));
    }
    // Neither a file nor a check: the station's default printer, as a print command does.
    // With --check, the printer whose margins are checked too.
    std::optional<QString> printer = o.printer;
    // An empty QString stands for the station's default queue; with --check and no --printer the
    // printer stays nullopt.
    if (o.pdf.isEmpty() && !o.check && !printer)
        printer = QString();
    // Positional words and the options of the data verbs are refused for every print.
    if (!o.positional.isEmpty() || o.replace || o.renumber || !o.files.isEmpty() ||
        !o.encoding.isEmpty() || !o.delimiter.isEmpty() || !o.map.isEmpty() || o.skipBad)
        return usageError(QStringLiteral("unexpected arguments for print"));
    if (!lists && (listChoicesGiven(o) || !o.date.isEmpty()))
        return usageError(QStringLiteral("--number, --date, --payment, --services-payment, --rank "
                                         "and --payer belong to list103"));
    // The folder is checked before the PDF target and the queue, so an unreadable book is the
    // first thing reported.
    if (const auto refused = refuseUnreadableFolder(o))
        return *refused;
    const StoreAddress store = storeOf(o);
    if (!o.pdf.isEmpty()) {
        // Checked before the data files are opened, so that a refused print writes nothing.
        const QString refusal = pdfTargetRefusal(o.pdf, filesProtectedFromPdf(store.directory()));
        if (!refusal.isEmpty()) {
            printError(refusal);
            return 1;
        }
    }
    if (printer) {
        // Told before the book is read: nothing is drawn for a queue that cannot print it.
        const QString refusal = printqueue::refusal(*printer);
        if (!refusal.isEmpty()) {
            printError(QStringLiteral("nothing printed: %1").arg(refusal));
            return 1;
        }
    }
    // The selection may read the book, to expand --all for lists or to look up listed numbers; a
    // usage error in it is reported before a read failure.
    Selection selection = selectionOf(o, *sender, store, lists);
    if (!selection.error.isEmpty())
        return usageError(selection.error);
    if (!selection.unreadable.isEmpty()) {
        printError(QStringLiteral("nothing printed: %1").arg(selection.unreadable));
        return 1;
    }
    if (lists)
        return runListPrint(o, store, std::move(selection.pieces), printer, copies);

    // For envelopes and forms, either selection.recipient or pieces is set, or neither for --all.
    batchprint::Request request{kReports.value(args[2]),
                                *sender,
                                selection.recipient,
                                o.pdf,
                                std::move(selection.pieces),
                                printer,
                                copies};
    // --check goes its own way and writes no file and sends nothing to a printer.
    if (o.check)
        return runFitCheck(store, request);

    StderrReporter reporter;
    DataFiles files(store, reporter);
    files.forReadingOnly();
    // The progress display is made on the first callback, when the total is first known, and
    // destroyed before the summary is written to stderr.
    std::optional<TerminalProgress> progress;
    const auto result =
        batchprint::print(files, request, [&](std::int64_t done, std::int64_t total) {
            if (!progress)
                progress.emplace(QStringLiteral("Printing"), total);
            progress->update(done);
        });
    progress.reset();
    if (!ranOverSomething(result))
        return 1;
    // For a printer, the page count and the queue go to stderr, with an empty queue name shown as
    // the default queue's name; a PDF run prints no summary.
    if (printer)
        std::fprintf(stderr, "%d %s sent to the printer %s\n", result.pages,
                     result.pages == 1 ? "page" : "pages",
                     qUtf8Printable(printer->isEmpty() ? printqueue::defaultQueue() : *printer));
    return 0;
}

// What the batch window writes back, for scripts: identifiers from a range, or the date sent.
int runBatch(const QStringList& args) {
    // Any word other than assign-ids or sent is refused before the options are parsed.
    const bool assign = args.size() >= 3 && args[2] == QStringLiteral("assign-ids");
    if (args.size() < 3 || (!assign && args[2] != QStringLiteral("sent")))
        return usageError(QStringLiteral("batch needs assign-ids or sent"));
    const Options o = parseOptions(args, 3);
    if (!o.error.isEmpty())
        return usageError(o.error);
    const auto sender = recordNumber(o.sender);
    if (!sender)
        return usageError(QStringLiteral("--sender needs a record number"));
    if (!o.recipient.isEmpty())
        return usageError(QStringLiteral("batch takes --recipients LIST or --all"));
    // assign-ids needs --first, and sent must not have it: the test is true in both wrong cases,
    // such as sent with --first ID.
    if (assign != !o.first.isEmpty())
        return usageError(assign ? QStringLiteral("batch assign-ids needs --first ID")
                                 : QStringLiteral("--first belongs to batch assign-ids"));
    // --date belongs to sent only, so assign-ids refuses it.
    if (!o.positional.isEmpty() || o.replace || o.renumber || !o.files.isEmpty() ||
        !o.encoding.isEmpty() || !o.delimiter.isEmpty() || !o.map.isEmpty() || o.skipBad ||
        !o.pdf.isEmpty() || o.check || listChoicesGiven(o) || (assign && !o.date.isEmpty()))
        return usageError(QStringLiteral("unexpected arguments for batch %1").arg(args[2]));
    // Parsed before the book is touched, so an invalid --date is a usage error.
    const auto date = dateOf(o);
    if (!date)
        return usageError(kDateWanted);
    if (const auto refused = refuseUnreadableFolder(o))
        return *refused;
    const StoreAddress store = storeOf(o);
    // listsOnly is true, so --all reads every recipient of the sender into pieces.
    Selection selection = selectionOf(o, *sender, store, true);
    if (!selection.error.isEmpty())
        return usageError(selection.error);
    if (!selection.unreadable.isEmpty()) {
        printError(QStringLiteral("nothing written: %1").arg(selection.unreadable));
        return 1;
    }
    // Sorted in RecipientKey order before writing; for assign-ids this order decides which
    // recipient gets which identifier of the range.
    std::sort(selection.pieces.begin(), selection.pieces.end());
    StderrReporter reporter;
    DataFiles files(store, reporter);
    const batchwrite::Outcome outcome =
        assign ? batchwrite::assignIdentifiers(files, selection.pieces, o.first)
               : batchwrite::markSent(files, selection.pieces, *date);
    if (!outcome.written) {
        printError(outcome.error);
        // A range refused is the input's fault; anything else, the book's.
        return outcome.refused ? 2 : 1;
    }
    // Recipients that vanished between selection and writing are named, but they do not fail the
    // run.
    for (const RecipientKey& key : outcome.missing)
        printError(QStringLiteral("sender %1 has no recipient %2 now: left out")
                       .arg(key.sender)
                       .arg(key.recipient));
    // The count of recipients changed goes to stdout alone, for scripts to read.
    std::printf("%d\n", outcome.changed);
    return 0;
}

} // namespace

// Moves leading --dir/--store pairs behind the verb's two words.
// ["tarvi","--dir","X","data","export"] becomes ["tarvi","data","export","--dir","X"], since the
// verbs parse options from index 3.
QStringList verbFirst(QStringList args) {
    int verb = 1;
    while (verb + 1 < args.size() &&
           (args[verb] == QStringLiteral("--dir") || args[verb] == QStringLiteral("--store")))
        verb += 2;
    // Nothing moves when no --dir/--store came first, when nothing follows the pairs, or when a
    // dash-led word such as --default-book follows them.
    if (verb == 1 || verb >= args.size() || args[verb].startsWith(QLatin1Char('-')))
        return args;
    const QStringList book = args.mid(1, verb - 1);
    args.remove(1, verb - 1);
    // After the verb's two words: the verbs read their options from there on.
    const qsizetype at = std::min<qsizetype>(3, args.size());
    // at is clamped to args.size(): ["tarvi","--dir","X","data"] becomes
    // ["tarvi","data","--dir","X"].
    for (qsizetype i = 0; i < book.size(); ++i)
        args.insert(at + i, book[i]);
    return args;
}

namespace {

// Decoded with the local 8-bit encoding and passed through verbFirst, so these checks see the verb
// at index 1 just as runCommandLine does.
QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return verbFirst(args);
}

} // namespace

// True for every print verb and for data load-table; every other argument list is false.
bool verbNeedsFonts(int argc, char** argv) {
    const QStringList args = argumentsOf(argc, argv);
    if (args.size() >= 2 && args[1] == QStringLiteral("print"))
        return true;
    // Loading a table checks how its lines will print.
    return args.size() >= 3 && args[1] == QStringLiteral("data") &&
           args[2] == QStringLiteral("load-table");
}

bool isCommandLineVerb(int argc, char** argv) {
    const QStringList args = argumentsOf(argc, argv);
    // With nothing after the program name there is no verb.
    if (args.size() < 2)
        return false;
    // Any word is a verb (an unknown one is refused); options are Qt's, for the windows.
    if (!args[1].startsWith(QLatin1Char('-')))
        return true;
    // Of the dash-led first words only help and version count; "tarvi --dir X" with nothing after
    // gives false, since verbFirst leaves it unchanged.
    return args[1] == QStringLiteral("--help") || args[1] == QStringLiteral("-h") ||
           args[1] == QStringLiteral("--version");
}

// Returns nullopt only when there is no word after the program name, and a status for everything
// else, an unknown verb included.
std::optional<int> runCommandLine(const QStringList& arguments) {
    const QStringList args = verbFirst(arguments);
    if (args.size() < 2)
        return std::nullopt;
    const QString& verb = args[1];
    if (verb == QStringLiteral("--help") || verb == QStringLiteral("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (verb == QStringLiteral("--version")) {
        std::printf("tarvi %s\n", TARVI_VERSION);
        return 0;
    }
    if (verb == QStringLiteral("data"))
        return runData(args);
    if (verb == QStringLiteral("print"))
        return runPrint(args);
    if (verb == QStringLiteral("batch"))
        return runBatch(args);
    return usageError(QStringLiteral("unknown verb %1").arg(verb));
}

} // namespace tarvi
