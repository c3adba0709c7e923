#pragma once

#include "storage/StoreAddress.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvi {

// Which book the windows open. From a terminal: the working directory's files, or the server
// its vardelo.INI names, as always; `--dir DIR` and `--store URL` name another, as for the
// verbs. The applications menu starts the program with `--default-book`: the folder or server
// the office named for every station in the system-wide setting, or else a folder of the
// user's own, made at the first start.
struct BookChoice {
    enum class Fault {
        None,
        CommandLine, // the arguments are wrong: told on standard error
        Setting,     // the office's setting or the user's folder fails: told in a window
    };

    std::optional<StoreAddress> store;
    // The folder whose vardelo.INI holds the windows' places; made the working directory.
    QString workingDirectory;
    Fault fault = Fault::None;
    QString error;
};

// The system-wide setting's path under each configuration folder of the system.
inline const QString kOfficeSettingName = QStringLiteral("tarvi/tarvi.conf");

// Reads the windows' arguments (those Qt left) and the settings they lead to; changes
// nothing.
BookChoice chooseBook(const QStringList& arguments);

// Makes the chosen folder the working directory (making the user's own folder first).
// False with `error` set when it cannot.
bool enterBook(BookChoice& choice);

} // namespace tarvi
