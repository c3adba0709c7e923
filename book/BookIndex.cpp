#include "book/BookIndex.h"

#include <QHash>

namespace tarvi {

BookIndex::BookIndex(const StoreAddress& store, std::size_t parallelFrom, QObject* parent)
    : QObject(parent), m_index(std::make_unique<FindIndex>(store, parallelFrom)) {}

BookIndex::~BookIndex() {
    m_cancel = true;
    if (m_builder.joinable())
        m_builder.join();
}

std::shared_ptr<BookIndex> BookIndex::of(const StoreAddress& store) {
    // Asked on the windows' thread only.
    static QHash<QString, std::weak_ptr<BookIndex>> indexes;
    const QString key = store.directory() + QChar(0) + store.url();
    std::shared_ptr<BookIndex> index = indexes.value(key).lock();
    if (!index) {
        index = std::make_shared<BookIndex>(store);
        indexes.insert(key, index);
    }
    return index;
}

void BookIndex::prepare() {
    if (m_ready || m_building)
        return;
    if (m_builder.joinable())
        m_builder.join(); // a failed building before this one
    m_building = true;
    // What the builder tells is delivered on this object's thread; nothing is delivered once
    // the object is gone (its destructor waits for the builder first).
    m_builder = std::thread([this] {
        QString error;
        const bool built = m_index->build(
            [this](std::int64_t done, std::int64_t total) {
                QMetaObject::invokeMethod(this,
                                          [this, done, total] { emit progress(done, total); });
            },
            error, &m_cancel);
        QMetaObject::invokeMethod(this, [this, built, error] {
            m_building = false;
            m_ready = built;
            if (built)
                emit ready();
            else if (!m_cancel)
                emit failed(error);
        });
    });
}

} // namespace tarvi
