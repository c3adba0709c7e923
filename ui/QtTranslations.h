#pragma once

namespace tarvi {

// Qt's own dialogs (font, colour, file, print, calendar, the message boxes' buttons) and the
// help viewer in Russian, from the translations Qt ships, and Russian as the default locale
// whatever the system's. False when a translation is not installed; its texts then stay in
// English.
bool installQtTranslations();

} // namespace tarvi
