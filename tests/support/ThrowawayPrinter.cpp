/*
 * Starts a private CUPS daemon for the test process, with every setting, spool, log and output
 * folder under one temporary root, and reads back the PDF files and page log its queues produce.
 * start() checks that it runs as root and that the needed programs exist. It then writes
 * cupsd.conf, cups-files.conf, printers.conf, one PPD per queue and a CUPS-PDF setting in
 * /etc/cups, launches cupsd in the foreground and points the CUPS client library at its socket.
 * instance() builds it once; the destructor stops cupsd and removes the root and the /etc/cups
 * file. printed(), waitForPrinted() and pageLog() only read files under the root.
 */
#include "support/ThrowawayPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cups/cups.h>
#include <unistd.h>

namespace tarvi {

namespace {

bool write(const QString& path, const QByteArray& text) {
    QFile f(path);
    // True only when the file opens and every byte is written; an existing file is truncated.
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QByteArray queue(const char* name, const QByteArray& device, const char* state, bool accepting,
                 bool byDefault) {
    // One printers.conf entry. For example, queue("tarvi-stopped", device, "Stopped", true, false)
    // gives "<Printer tarvi-stopped>", DeviceURI, "State Stopped", "Accepting Yes", "Shared No",
    // "</Printer>". The DefaultPrinter tag makes a queue the default.
    const QByteArray tag = byDefault ? "DefaultPrinter" : "Printer";
    return "<" + tag + " " + name + ">\nDeviceURI " + device + "\nState " + state + "\nAccepting " +
           (accepting ? "Yes" : "No") + "\nShared No\n</" + tag + ">\n";
}

QString fileText(const QString& path) {
    QFile f(path);
    // Keeps only the last 2000 characters, so an error message carries the end of a log; empty
    // when the file cannot be read.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).right(2000) : QString();
}

} // namespace

ThrowawayPrinter& ThrowawayPrinter::instance() {
    // Built on the first call and destroyed at normal program exit, which stops the daemon.
    static ThrowawayPrinter printer;
    return printer;
}

ThrowawayPrinter::ThrowawayPrinter() {
    m_running = start();
}

// Each failing check sets m_error and returns false. Whatever it made so far is left for the
// destructor to remove.
bool ThrowawayPrinter::start() {
    if (::geteuid() != 0) {
        m_error = QStringLiteral("the CUPS-PDF backend runs only under a server started as root");
        return false;
    }
    for (const char* needed : {"/usr/sbin/cupsd", "/usr/lib/cups/backend/cups-pdf",
                               "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"}) {
        if (!QFile::exists(QLatin1String(needed))) {
            m_error = QStringLiteral("%1 is missing: scripts/install-deps installs it")
                          .arg(QLatin1String(needed));
            return false;
        }
    }
    QByteArray pattern = QDir::temp().filePath(QStringLiteral("tarvi-cups-XXXXXX")).toLocal8Bit();
    // mkdtemp rewrites the XXXXXX in the buffer itself, so pattern then holds the real folder
    // path.
    if (!::mkdtemp(pattern.data())) {
        m_error = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    m_root = QString::fromLocal8Bit(pattern);
    const QDir root(m_root);
    // The filters run as the server's user "lp": they must reach the spool.
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
    // These are the folders the settings below name; mkpath makes "conf" on its way to "conf/ppd".
    for (const char* folder : {"conf/ppd", "spool/tmp", "cache", "log", "run", "out"})
        if (!root.mkpath(QLatin1String(folder))) {
            m_error = QStringLiteral("cannot make %1 in %2").arg(QLatin1String(folder), m_root);
            return false;
        }
    const QByteArray r = m_root.toLocal8Bit();
    // The process id keeps concurrent test processes apart. With pid 4242 the device is
    // "cups-pdf:/tarvi4242" and the setting is "/etc/cups/cups-pdf-tarvi4242.conf".
    const QByteArray instance = "tarvi" + QByteArray::number(::getpid());
    const QByteArray device = "cups-pdf:/" + instance;
    m_instanceSetting = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(QLatin1String(instance));
    // The && chain stops at the first failed write. cupsd listens only on the socket under run/.
    // All five queues share one device, so every PDF lands in out/, where the instance setting
    // sends them.
    const bool written =
        write(root.filePath(QStringLiteral("conf/cupsd.conf")),
              "Listen " + r +
                  "/run/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                  "  Allow all\n</Location>\n") &&
        write(root.filePath(QStringLiteral("conf/cups-files.conf")),
              "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nTempDir " + r +
                  "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/run\nErrorLog " + r +
                  "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                  "/log/page_log\nFileDevice No\nSandboxing Relaxed\n") &&
        write(root.filePath(QStringLiteral("conf/printers.conf")),
              queue("tarvi-pdf", device, "Idle", true, true) +
                  queue("tarvi-second", device, "Idle", true, false) +
                  queue("tarvi-margins", device, "Idle", true, false) +
                  queue("tarvi-stopped", device, "Stopped", true, false) +
                  queue("tarvi-rejecting", device, "Idle", false, false)) &&
        write(m_instanceSetting, "Out " + r + "/out\nLog " + r + "/log\n");
    if (!written) {
        m_error = QStringLiteral("cannot write the server's settings in %1").arg(m_root);
        return false;
    }
    QFile driver(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"));
    if (!driver.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the CUPS-PDF driver");
        return false;
    }
    const QByteArray ppd = driver.readAll();
    // A printer that cannot print within 20 mm of any edge of a paper of its own size.
    QString wideMargins = QString::fromLatin1(ppd);
    // HWMargins gives 57 points on each side.
    wideMargins.replace(QStringLiteral("*HWMargins: 0 0 0 0"),
                        QStringLiteral("*HWMargins: 57 57 57 57"));
    // Captures the "*ImageableArea name: " prefix and the four quoted numbers: left, bottom,
    // right, top.
    static const QRegularExpression area(
        QStringLiteral(R"re((\*ImageableArea [^:]*: )"([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)")re"));
    // Each match is rewritten in place. The next search starts one character past that match's
    // start, so the rewritten entry, which would match again, is skipped.
    for (QRegularExpressionMatch m = area.match(wideMargins); m.hasMatch();
         m = area.match(wideMargins, m.capturedStart() + 1)) {
        // For example "0 0 595 842" becomes "57 57 538 785": the lower-left corner moves in by 57
        // and the upper-right corner moves back by 57.
        const QString inset = QStringLiteral("%1\"%2 %3 %4 %5\"")
                                  .arg(m.captured(1))
                                  .arg(m.captured(2).toDouble() + 57)
                                  .arg(m.captured(3).toDouble() + 57)
                                  .arg(m.captured(4).toDouble() - 57)
                                  .arg(m.captured(5).toDouble() - 57);
        wideMargins.replace(m.capturedStart(), m.capturedLength(), inset);
    }
    // Each queue gets a PPD named after it in conf/ppd. Only tarvi-margins gets the narrowed copy;
    // the others get the driver unchanged.
    for (const char* name :
         {"tarvi-pdf", "tarvi-second", "tarvi-margins", "tarvi-stopped", "tarvi-rejecting"})
        if (!write(root.filePath(QStringLiteral("conf/ppd/%1.ppd").arg(QLatin1String(name))),
                   qstrcmp(name, "tarvi-margins") == 0 ? wideMargins.toLatin1() : ppd)) {
            m_error = QStringLiteral("cannot write the queues' drivers");
            return false;
        }

    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(root.filePath(QStringLiteral("log/cupsd.out")));
    // -f keeps cupsd in the foreground, so this QProcess owns it and the destructor can stop it.
    // -c and -s name the settings written above. Its output and errors go together into
    // log/cupsd.out.
    m_server->start(QStringLiteral("/usr/sbin/cupsd"),
                    {QStringLiteral("-f"), QStringLiteral("-c"),
                     root.filePath(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                     root.filePath(QStringLiteral("conf/cups-files.conf"))});
    if (!m_server->waitForStarted()) {
        m_error = QStringLiteral("cupsd did not start: %1").arg(m_server->errorString());
        return false;
    }
    const QString socket = root.filePath(QStringLiteral("run/cups.sock"));
    // Children started later inherit CUPS_SERVER and so reach this daemon.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    // The client library reads the variable once: what asked it before (a printer dialog of
    // an earlier test) would keep the system's server.
    cupsSetServer(QFile::encodeName(socket).constData());
    QElapsedTimer waited;
    waited.start();
    // The socket file appears once cupsd listens. The loop polls every 50 ms for up to 20 s and
    // fails early if cupsd exits, reporting the tails of both logs.
    while (!QFileInfo::exists(socket)) {
        if (m_server->state() == QProcess::NotRunning || waited.elapsed() > 20000) {
            m_error = QStringLiteral("cupsd did not come up:\n%1\n%2")
                          .arg(fileText(root.filePath(QStringLiteral("log/cupsd.out"))),
                               fileText(root.filePath(QStringLiteral("log/error_log"))));
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

ThrowawayPrinter::~ThrowawayPrinter() {
    // Asks cupsd to stop, kills it after 10 s, then waits again so the process is reaped.
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished();
    }
    // The /etc/cups setting is removed even when start() failed after writing it.
    if (!m_instanceSetting.isEmpty())
        QFile::remove(m_instanceSetting);
    if (!m_root.isEmpty())
        QDir(m_root).removeRecursively();
}

QStringList ThrowawayPrinter::printed() const {
    const QDir out(QDir(m_root).filePath(QStringLiteral("out")));
    QStringList files;
    // QDir::Time sorts newest first; Reversed turns that into oldest first. Only *.pdf files
    // count.
    for (const QFileInfo& f :
         out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
        files << f.absoluteFilePath();
    return files;
}

QStringList ThrowawayPrinter::waitForPrinted(int count) const {
    QElapsedTimer waited;
    waited.start();
    // After the wait it returns whatever exists, which can be fewer than `count` once 60 s have
    // passed.
    while (printed().size() < count && waited.elapsed() < 60000)
        QThread::msleep(100);
    // The backend writes the file, then sets its owner and mode: a moment more to finish.
    QThread::msleep(300);
    return printed();
}

QStringList ThrowawayPrinter::pageLog() const {
    QFile f(QDir(m_root).filePath(QStringLiteral("log/page_log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An empty list when the log does not exist yet, as before any page has printed.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace tarvi
