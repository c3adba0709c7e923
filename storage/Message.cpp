/*
 * Holds the fixed table of numbered messages, each with its kind, title and text with
 * placeholders, and builds a ready Message by looking up a number and filling in the caller's
 * values.
 */
#include "storage/Message.h"

#include <map>

namespace tarvi {

namespace {

// One row of the table; the pointers refer to string literals, which last for the whole program.
struct Entry {
    Message::Kind kind;
    const char16_t* title;
    const char16_t* text;
};

// A function-local static, built once on its first call and reused after that.
const std::map<int, Entry>& table() {
    using K = Message::Kind;
    static const std::map<int, Entry> entries = {
        {1,
         {K::Notice, u"Record Retrieval Error",
          u"Error: (%ErrorText) attempting to access a record from the %File file.  Returning to "
          u"previous window."}},
        {2,
         {K::Notice, u"Access Denied",
          u"Could not get write access to %File so trying read-only."}},
        {4,
         {K::Notice, u"Record Insert Error",
          u"An error was experienced during the creation of a record.|File: %File|Error: "
          u"%ErrorText."}},
        {7, {K::Notice, u"Record Was Not Updated", u"This record was changed by another station."}},
        {8,
         {K::Notice, u"Record Was Not Updated",
          u"This record was changed by another station. Those changes will now be displayed. Use "
          u"the Ditto Button or Ctrl+H to recall your changes."}},
        {11,
         {K::Question, u"Confirm Delete",
          u"Are you sure you want to delete the highlighted record?"}},
        {12, {K::Fatal, u"File Creation Error", u"Error: (%ErrorText) creating %File."}},
        {26,
         {K::Fatal, u"File Access Error", u"File %File could not be opened.  Error: %ErrorText."}},
        {28,
         {K::Notice, u"Record was not updated",
          u"An error (%ErrorText) was experienced when making changes to the %File file."}},
        {29, {K::Fatal, u"Key was not built", u"Error: (%ErrorText) repairing key for %File."}},
        {30, {K::Notice, u"Invalid Key", u"%File key file is invalid. Key must be rebuilt."}},
        {33,
         {K::Notice, u"Referential Integrity Delete Error",
          u"This record is referenced from the file %File. This record cannot be deleted while "
          u"these references exist."}},
        {35,
         {K::Question, u"Auto Increment Error",
          u"Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: "
          u"%ErrorText.|Try Again?"}},
        {36,
         {K::Question, u"Record Delete Error",
          u"An error was experienced deleting this record. Do you want to try to delete it "
          u"again?"}},
        {42, {K::Fatal, u"File Usage Error", u"Attempt to use file (%File) before it was opened "}},
    };
    return entries;
}

} // namespace

Message numberedMessage(int number, const MessageArgs& args) {
    const auto it = table().find(number);
    // Every number a caller passes must be in the table; builds with assertions stop here when it
    // is not.
    Q_ASSERT(it != table().end());
    const Entry& e = it->second;
    QString text = QString::fromUtf16(e.text);
    // The replacements run in this order, so a '|' inside a file name or error text also becomes a
    // line break, and an empty value simply removes its placeholder. For example, message 4 with
    // file "Clients" gives three lines: the sentence, "File: Clients" and "Error: " followed by
    // the error text and a full stop.
    text.replace(QStringLiteral("%File"), args.file)
        .replace(QStringLiteral("%Key"), args.key)
        .replace(QStringLiteral("%ErrorText"), args.errorText)
        .replace(QLatin1Char('|'), QLatin1Char('\n'));
    // The number is carried along so callers can tell messages apart, and the kind decides whether
    // kFatalSuffix is added when the message is shown.
    return {number, e.kind, QString::fromUtf16(e.title), text};
}

} // namespace tarvi
