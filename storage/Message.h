#pragma once

#include <QString>

namespace tarvi {

// A message of the record-handling layer, ready to show.
struct Message {
    enum class Kind { Notice, Question, Fatal };
    int number = 0; // 0 for messages outside the numbered table ("No Records" …)
    Kind kind = Kind::Notice;
    QString title;
    QString text; // lines separated by '\n'
};

// Values for the placeholders of a numbered message.
struct MessageArgs {
    QString file;      // %File: the file's message name
    QString key;       // %Key: the key's description
    QString errorText; // %ErrorText: the storage layer's error text
};

// The numbered message with its placeholders filled and '|' turned into line breaks.
Message numberedMessage(int number, const MessageArgs& args = {});

// Text that the fatal kind appends when shown.
inline const QString kFatalSuffix = QStringLiteral("  Press OK to end this application");

} // namespace tarvi
