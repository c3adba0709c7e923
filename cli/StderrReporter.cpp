/*
 * Prints each message as one line "title: text" on standard error, with line breaks in the text
 * turned into spaces. A question prints " [answered No]" after it and returns false; notice and
 * fatal print only.
 */
#include "cli/StderrReporter.h"

#include <cstdio>

namespace tarvi {

namespace {
void print(const Message& m, const QString& suffix = {}) {
    QString text = m.text;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s%s\n", qUtf8Printable(m.title), qUtf8Printable(text),
                 qUtf8Printable(suffix));
}
} // namespace

void StderrReporter::notice(const Message& message) {
    print(message);
}

bool StderrReporter::question(const Message& message) {
    print(message, QStringLiteral(" [answered No]"));
    return false;
}

void StderrReporter::fatal(const Message& message) {
    print(message);
}

} // namespace tarvi
