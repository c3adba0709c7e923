#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvi {

// The one place where text crosses between Qt's UTF-16 and the Windows-1251 bytes on disk.
namespace cp1251 {

// The characters of `text` that Windows-1251 cannot hold, each once, in order of appearance.
QString unencodable(const QString& text);

// Encodes `text`; nullopt when a character has no Windows-1251 byte.
std::optional<QByteArray> encode(const QString& text);

QString decode(const QByteArray& bytes);
QString decode(const char* bytes, int size);

} // namespace cp1251

} // namespace tarvi
