#include "CommandLine.h"

#include "BatchPrint.h"
#include "DataFiles.h"
#include "DataTransfer.h"
#include "PdfTarget.h"
#include "StderrReporter.h"
#include "TableLoadCommand.h"
#include "TerminalProgress.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: tarvi [VERB …]\n"
    "Without a verb the application window opens on the data files in the working directory.\n"
    "\n"
    "Verbs:\n"
    "  data export [--dir DIR] [--file OTKOGO|KOMU|LAST]\n"
    "        Write the records as JSON Lines to standard output.\n"
    "  data import [--dir DIR] [--replace] FILE|-\n"
    "        Add the records of a JSON Lines file (or standard input); with --replace,\n"
    "        every file named in the input holds exactly its records afterwards.\n"
    "  print envelope|front|back --sender ID1 (--recipient ID2 | --all) --pdf FILE [--dir DIR]\n"
    "        Print the envelope, or the front or the back of the delivery-notification\n"
    "        form 119, of one recipient or of every recipient of a sender (one page each)\n"
    "        into a PDF file. With --all the backs come in the same order as the fronts.\n"
    "  print envelope|front|back --sender ID1 (--recipient ID2 | --all) --check [--dir DIR]\n"
    "        Print nothing; list every recipient with a line too long for its place in\n"
    "        the current layout's fonts (it would be cut). Exit status 3 when there is one.\n"
    "  --help     Show this text.\n"
    "  --version  Show the version.\n";

void printError(const QString& text) { std::fprintf(stderr, "tarvi: %s\n", qUtf8Printable(text)); }

int usageError(const QString& text) {
    printError(text);
    std::fprintf(stderr, "Try 'tarvi --help'.\n");
    return 2;
}

// Options of a verb: "--name value" pairs, flags and positional arguments.
struct Options {
    QString dir = QDir::currentPath();
    QStringList files;
    bool replace = false;
    QString encoding, delimiter, map;
    bool skipBad = false;
    QString sender, recipient, pdf;
    bool all = false;
    bool check = false;
    QStringList positional;
    QString error;
};

Options parseOptions(const QStringList& args, int from) {
    Options o;
    for (int i = from; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(a);
                return {};
            }
            return args[++i];
        };
        if (a == QStringLiteral("--dir"))
            o.dir = value();
        else if (a == QStringLiteral("--file"))
            o.files << value();
        else if (a == QStringLiteral("--replace"))
            o.replace = true;
        else if (a == QStringLiteral("--sender"))
            o.sender = value();
        else if (a == QStringLiteral("--recipient"))
            o.recipient = value();
        else if (a == QStringLiteral("--pdf"))
            o.pdf = value();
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
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

std::optional<std::int64_t> recordNumber(const QString& text) {
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 0 || n > 9999999)
        return std::nullopt;
    return n;
}

void printErrors(const QString& errors) {
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        printError(line);
}

int runLoadTable(const Options& o) {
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
    if (!sender || *sender == 0)
        return usageError(QStringLiteral("data load-table needs --sender ID1, a sender's number"));
    const QString encoding = o.encoding.isEmpty() ? QStringLiteral("auto") : o.encoding.toLower();
    if (!kEncodings.contains(encoding))
        return usageError(QStringLiteral("--encoding is auto, utf-8 or cp1251"));
    const QString delimiter = o.delimiter.isEmpty() ? QStringLiteral("auto") : o.delimiter.toLower();
    if (!kDelimiters.contains(delimiter))
        return usageError(QStringLiteral("--delimiter is auto, \";\", \",\" or tab"));
    if (o.positional.size() != 1)
        return usageError(QStringLiteral("data load-table takes one FILE (or - for standard input)"));
    if (o.replace || !o.files.isEmpty() || !o.recipient.isEmpty() || !o.pdf.isEmpty() || o.all)
        return usageError(QStringLiteral("unexpected arguments for data load-table"));
    if (!QDir(o.dir).exists())
        return usageError(QStringLiteral("no such directory: %1").arg(o.dir));
    const tableloadcommand::Request request{o.dir,
                                            *sender,
                                            {kEncodings.value(encoding), kDelimiters.value(delimiter)},
                                            o.map,
                                            o.check,
                                            o.skipBad,
                                            o.positional.front()};
    QString errors;
    const int status = tableloadcommand::run(request, errors);
    printErrors(errors);
    return status;
}

int runData(const QStringList& args) {
    if (args.size() < 3)
        return usageError(QStringLiteral("data needs export, import or load-table"));
    const Options o = parseOptions(args, 3);
    if (!o.error.isEmpty())
        return usageError(o.error);
    if (args[2] == QStringLiteral("load-table"))
        return runLoadTable(o);
    if (!o.encoding.isEmpty() || !o.delimiter.isEmpty() || !o.map.isEmpty() || o.skipBad)
        return usageError(QStringLiteral("--encoding, --delimiter, --map and --skip-bad belong to data load-table"));
    if (!o.sender.isEmpty() || !o.recipient.isEmpty() || !o.pdf.isEmpty() || o.all || o.check)
        return usageError(QStringLiteral("--sender, --recipient, --pdf, --all and --check belong to print"));
    if (!QDir(o.dir).exists())
        return usageError(QStringLiteral("no such directory: %1").arg(o.dir));
    QString errors;
    int status;
    if (args[2] == QStringLiteral("export")) {
        if (!o.positional.isEmpty() || o.replace)
            return usageError(QStringLiteral("data export takes only --dir and --file"));
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        status = datatransfer::exportRecords(o.dir, o.files, out, errors);
        if (!out.flush() && status == 0) {
            errors = QStringLiteral("cannot write the output");
            status = 1;
        }
    } else if (args[2] == QStringLiteral("import")) {
        if (o.positional.size() != 1 || !o.files.isEmpty())
            return usageError(QStringLiteral("data import takes one FILE (or - for standard input)"));
        status = datatransfer::importRecords(o.dir, o.positional.front(), {o.replace}, errors);
    } else {
        return usageError(QStringLiteral("unknown data verb %1").arg(args[2]));
    }
    printErrors(errors);
    return status;
}

// Whether a run went over at least one recipient; what stopped it otherwise is said.
bool ranOverSomething(const batchprint::Result& result) {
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
int runFitCheck(const QString& dir, const batchprint::Request& request) {
    StderrReporter reporter;
    DataFiles files(dir, reporter);
    std::vector<batchprint::CutRecipient> cut;
    const auto result = batchprint::checkFit(files, request, cut);
    if (!ranOverSomething(result))
        return 1;
    for (const batchprint::CutRecipient& r : cut)
        for (const textfit::CutLine& line : r.lines)
            std::printf("%lld/%lld %s: %s \"%s\" is %.1f mm too long\n", static_cast<long long>(r.sender),
                        static_cast<long long>(r.recipient), qUtf8Printable(r.name),
                        qUtf8Printable(line.element.mid(1)), qUtf8Printable(line.text), line.overrunMm);
    std::fprintf(stderr, "%d checked, %d with lines that would be cut\n", result.pages, int(cut.size()));
    return cut.empty() ? 0 : 3;
}

int runPrint(const QStringList& args) {
    static const QHash<QString, batchprint::Report> kReports = {
        {QStringLiteral("envelope"), batchprint::Report::Envelope},
        {QStringLiteral("front"), batchprint::Report::Front},
        {QStringLiteral("back"), batchprint::Report::Back},
    };
    if (args.size() < 3 || !kReports.contains(args[2]))
        return usageError(QStringLiteral("print needs envelope, front or back"));
    const Options o = parseOptions(args, 3);
    if (!o.error.isEmpty())
        return usageError(o.error);
    const auto sender = recordNumber(o.sender);
    const auto recipient = recordNumber(o.recipient);
    if (!sender)
        return usageError(QStringLiteral("--sender needs a record number"));
    if (o.all == !o.recipient.isEmpty())
        return usageError(QStringLiteral("give either --recipient ID2 or --all"));
    if (!o.all && !recipient)
        return usageError(QStringLiteral("--recipient needs a record number"));
    if (o.pdf.isEmpty() == !o.check)
        return usageError(QStringLiteral("give either --pdf FILE or --check"));
    if (!o.positional.isEmpty() || o.replace || !o.files.isEmpty() || !o.encoding.isEmpty() ||
        !o.delimiter.isEmpty() || !o.map.isEmpty() || o.skipBad)
        return usageError(QStringLiteral("unexpected arguments for print"));
    if (!QDir(o.dir).exists())
        return usageError(QStringLiteral("no such directory: %1").arg(o.dir));

    batchprint::Request request{kReports.value(args[2]), *sender, o.all ? std::nullopt : recipient, o.pdf};
    if (o.check)
        return runFitCheck(o.dir, request);

    // Checked before the data files are opened, so that a refused print writes nothing.
    const QString refusal = pdfTargetRefusal(o.pdf, filesProtectedFromPdf(o.dir));
    if (!refusal.isEmpty()) {
        printError(refusal);
        return 1;
    }

    StderrReporter reporter;
    DataFiles files(o.dir, reporter);
    std::optional<TerminalProgress> progress;
    const auto result = batchprint::printToPdf(files, request, [&](std::int64_t done, std::int64_t total) {
        if (!progress)
            progress.emplace(QStringLiteral("Printing"), total);
        progress->update(done);
    });
    progress.reset();
    return ranOverSomething(result) ? 0 : 1;
}

} // namespace

bool verbNeedsFonts(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "print") == 0)
        return true;
    // Loading a table checks how its lines will print.
    return argc >= 3 && std::strcmp(argv[1], "data") == 0 && std::strcmp(argv[2], "load-table") == 0;
}

bool isCommandLineVerb(int argc, char** argv) {
    if (argc < 2)
        return false;
    // Any word is a verb (an unknown one is refused); options are Qt's, for the windows.
    if (argv[1][0] != '-')
        return true;
    for (const char* option : {"--help", "-h", "--version"})
        if (std::strcmp(argv[1], option) == 0)
            return true;
    return false;
}

std::optional<int> runCommandLine(const QStringList& args) {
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
    return usageError(QStringLiteral("unknown verb %1").arg(verb));
}
