#pragma once

// Running the real tarvi executable (named by TARVI_EXE) as a user would from a shell.

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <functional>

namespace tarvi {

struct TarviRun {
    int status = -1; // -1: crashed, killed or never started
    QByteArray out;
    QByteArray err;
};

struct TarviOptions {
    // Runs in the child before the program starts (limits, signal dispositions).
    std::function<void()> childModifier;
    QString workingDirectory = QDir::tempPath();
    // The environment the program starts in; the test's own when empty.
    QProcessEnvironment environment;
};

inline TarviRun runTarvi(const QStringList& args, const QByteArray& input = {},
                         const TarviOptions& options = {}) {
    QProcess p;
    p.setWorkingDirectory(options.workingDirectory);
    if (!options.environment.isEmpty())
        p.setProcessEnvironment(options.environment);
    if (options.childModifier)
        p.setChildProcessModifier(options.childModifier);
    p.start(qEnvironmentVariable("TARVI_EXE"), args);
    TarviRun r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace tarvi
