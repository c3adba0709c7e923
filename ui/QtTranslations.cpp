#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvi {

bool installQtTranslations() {
    // The program speaks Russian whatever the system's language: its calendars and numbers too.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    bool all = true;
    // Qt's own dialogs, and the help viewer's search and index.
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt_help")}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(russian, catalogue, QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            all = false;
            continue;
        }
        QCoreApplication::installTranslator(translator);
    }
    return all;
}

} // namespace tarvi
