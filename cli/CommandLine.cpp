#include "CommandLine.h"

#include "DataTransfer.h"

#include <QDir>
#include <QFile>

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
        else if (a.startsWith(QStringLiteral("--")))
            o.error = QStringLiteral("unknown option %1").arg(a);
        else
            o.positional << a;
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

int runData(const QStringList& args) {
    if (args.size() < 3)
        return usageError(QStringLiteral("data needs export or import"));
    const Options o = parseOptions(args, 3);
    if (!o.error.isEmpty())
        return usageError(o.error);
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
    if (!errors.isEmpty())
        printError(errors);
    return status;
}

} // namespace

bool isCommandLineVerb(int argc, char** argv) {
    if (argc < 2)
        return false;
    for (const char* verb : {"data", "print", "--help", "-h", "--version"})
        if (std::strcmp(argv[1], verb) == 0)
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
    if (verb.startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("unknown option %1").arg(verb));
    return usageError(QStringLiteral("unknown verb %1").arg(verb));
}
