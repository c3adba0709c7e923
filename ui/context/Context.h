#pragma once

#include "storage/DataFiles.h"
#include "storage/Reporter.h"

#include <cstdint>
#include <map>
#include <memory>

namespace tarvi {

// What GlobalRequest asks of the procedure called next.
enum class Request : std::uint8_t {
    None = 0,
    Insert = 1,
    Change = 2,
    Delete = 3,
    Process = 5,
    View = 6
};
// How the called procedure ended.
enum class Response : std::uint8_t { None = 0, Completed = 1, Cancelled = 2 };

// A window started on its own: its error reporter, requests and file objects. Windows called
// on it (forms, the envelope report) share it with their caller.
class Context {
  public:
    // `factory`, when given, makes the files in place of the store's own kind.
    Context(const StoreAddress& store, std::unique_ptr<Reporter> reporter,
            FileAccess::FileFactory factory = {});
    // On the data files of a folder.
    Context(const QString& dataDirectory, std::unique_ptr<Reporter> reporter,
            FileAccess::FileFactory factory = {})
        : Context(StoreAddress::folder(dataDirectory), std::move(reporter), std::move(factory)) {}
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    Reporter& reporter() { return *m_reporter; }
    DataFiles& files() { return *m_files; }
    const StoreAddress& store() const { return m_store; }

    Request globalRequest = Request::None;
    Response globalResponse = Response::None;

    // Takes the caller's request and clears both request and response, as every called
    // procedure does when it opens.
    Request takeRequest();

    // The name under which this context's file errors are reported ("konv22_11" …).
    QString procedureName;

    // The record last saved by a form of this file on this context (blank before the first
    // save): what the history key puts back.
    Record& history(const RecordLayout& layout);

  private:
    StoreAddress m_store;
    std::unique_ptr<Reporter> m_reporter;
    std::unique_ptr<DataFiles> m_files;
    std::map<QString, Record> m_history;
};

} // namespace tarvi
