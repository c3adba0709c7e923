#pragma once

#include <QStringList>
#include <optional>

namespace tarvi {

// Exit status of a wrong command line, as sysexits.h names it: apart from every outcome of
// the work itself.
inline constexpr int kUsageError = 64;

// The verbs of the tarvi executable. Returns the exit status, or nullopt when the arguments
// name no verb and the windows should start.
std::optional<int> runCommandLine(const QStringList& arguments);

// The arguments with the book's options given before the verb ("tarvi --dir D data export")
// moved behind its two words, where the verbs read them.
QStringList verbFirst(QStringList arguments);

// Whether the arguments ask for a verb (decided before any application object exists).
bool isCommandLineVerb(int argc, char** argv);
// Whether the verb draws pages or measures printed text (and so needs fonts and a GUI
// application object).
bool verbNeedsFonts(int argc, char** argv);

} // namespace tarvi
