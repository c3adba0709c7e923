#include "ui/context/Context.h"

namespace tarvi {

Context::Context(const StoreAddress& store, std::unique_ptr<Reporter> reporter,
                 FileAccess::FileFactory factory)
    : m_store(store), m_reporter(std::move(reporter)),
      m_files(std::make_unique<DataFiles>(store.directory(), *m_reporter,
                                          factory ? std::move(factory) : store.fileFactory())) {}

Context::~Context() {
    // File objects first (they report through the reporter), then the reporter.
    m_files.reset();
    m_reporter.reset();
}

Record& Context::history(const RecordLayout& layout) {
    auto it = m_history.find(layout.label);
    if (it == m_history.end())
        it = m_history.emplace(layout.label, Record(layout)).first;
    return it->second;
}

Request Context::takeRequest() {
    const Request r = globalRequest;
    globalRequest = Request::None;
    globalResponse = Response::None;
    return r;
}

} // namespace tarvi
