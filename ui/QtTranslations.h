#pragma once

// Qt's own dialogs (font, colour, file, print, calendar, the message boxes' buttons) in
// Russian, from the translations Qt ships. False when they are not installed; the dialogs
// then stay in English.
bool installQtTranslations();
