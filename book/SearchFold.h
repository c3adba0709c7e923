#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace tarvi {

// The form in which the search compares text: Windows-1251 bytes in lower case, with "ё"
// written as "е", so that case and the two spellings of the letter never decide a match.
namespace searchfold {

// Appends the folded form of a stored text field (Windows-1251, padded with spaces or zeros).
void appendField(const char* bytes, int width, std::string& out);

// What the clerk typed, folded; nullopt when a character has no Windows-1251 byte (no stored
// text can hold it).
std::optional<std::string> query(const QString& text);

} // namespace searchfold

} // namespace tarvi
