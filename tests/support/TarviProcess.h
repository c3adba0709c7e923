#pragma once

// Running the real tarvi executable (named by TARVI_EXE) as a user would from a shell.

#include <QByteArrayList>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <functional>

struct TarviRun {
    int status = -1; // -1: crashed, killed or never started
    QByteArray out;
    QByteArray err;
};

struct TarviOptions {
    // Standard input is written in these pieces, with a pause after each but the last: how
    // a slow writer at the other end of a pipe behaves.
    QByteArrayList pieces;
    int pauseMs = 0;
    // Runs in the child before the program starts (limits, signal dispositions).
    std::function<void()> childModifier;
    QString workingDirectory = QDir::tempPath();
};

inline TarviRun runTarvi(const QStringList& args, const QByteArray& input = {},
                         const TarviOptions& options = {}) {
    QProcess p;
    p.setWorkingDirectory(options.workingDirectory);
    if (options.childModifier)
        p.setChildProcessModifier(options.childModifier);
    p.start(qEnvironmentVariable("TARVI_EXE"), args);
    TarviRun r;
    if (!p.waitForStarted())
        return r;
    QByteArrayList pieces = options.pieces;
    if (pieces.isEmpty())
        pieces << input;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        p.write(pieces[i]);
        p.waitForBytesWritten();
        if (i + 1 < pieces.size())
            QThread::msleep(options.pauseMs);
    }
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
