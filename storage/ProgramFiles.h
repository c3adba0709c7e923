#pragma once

#include <QString>
#include <QStringList>

namespace tarvi {

// The settings file, found by name in the working directory.
inline const QString kSettingsFileName = QStringLiteral("vardelo.INI");

// The files the program keeps in `directory`: the three data files, their journals and the
// settings file. Nothing else may ever be written over them.
QStringList programFiles(const QString& directory);

} // namespace tarvi
