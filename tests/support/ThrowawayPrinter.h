#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

namespace tarvi {

// A CUPS server of the process's own: its folder, its socket (given to the process and its
// children in CUPS_SERVER), stopped with the process. Its queues print through Debian's
// CUPS-PDF backend into a folder of its own:
//   tarvi-pdf        the default queue, taking jobs
//   tarvi-second     another queue taking jobs
//   tarvi-margins    one that prints nothing within 20 mm of the edges of a paper it is
//                    given by size
//   tarvi-stopped    stopped: it would hold a job and print nothing
//   tarvi-rejecting  refusing jobs
// The backend reads its setting from /etc/cups only, so a file for this server's queues is
// kept there while it runs. It runs its backends as root: as anyone else it is not started.
class ThrowawayPrinter {
  public:
    static ThrowawayPrinter& instance();
    ~ThrowawayPrinter();
    ThrowawayPrinter(const ThrowawayPrinter&) = delete;
    ThrowawayPrinter& operator=(const ThrowawayPrinter&) = delete;

    bool isRunning() const { return m_running; }
    const QString& error() const { return m_error; }

    // The PDF files the queues have written so far, oldest first.
    QStringList printed() const;
    // Waits until the queues have written `count` files in all (or 60 s have passed): the
    // files, oldest first.
    QStringList waitForPrinted(int count) const;
    // The server's record of each page printed (copies included), one line a page.
    QStringList pageLog() const;

  private:
    ThrowawayPrinter();
    bool start();

    QString m_root;
    QString m_instanceSetting; // /etc/cups/cups-pdf-INSTANCE.conf
    std::unique_ptr<QProcess> m_server;
    bool m_running = false;
    QString m_error;
};

} // namespace tarvi
