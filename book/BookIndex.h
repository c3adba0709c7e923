#pragma once

#include "book/FindIndex.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace tarvi {

// The search index of one store, shared by every find window of whoever opened the store:
// built in the background on first use (typing goes on meanwhile), then kept current before
// each search.
class BookIndex : public QObject {
    Q_OBJECT
  public:
    explicit BookIndex(const StoreAddress& store,
                       std::size_t parallelFrom = FindIndex::kParallelFrom,
                       QObject* parent = nullptr);
    ~BookIndex() override;

    // The index of `store` that every window of this process shares (made on first asking,
    // gone with its last holder), so that it is read from the store once.
    static std::shared_ptr<BookIndex> of(const StoreAddress& store);

    // Starts the building unless it is done or under way.
    void prepare();
    bool isReady() const { return m_ready; }
    // The index, once ready.
    FindIndex& index() { return *m_index; }

  signals:
    void progress(qint64 done, qint64 total);
    void ready();
    void failed(const QString& error);

  private:
    std::unique_ptr<FindIndex> m_index;
    std::thread m_builder;
    std::atomic_bool m_cancel{false};
    bool m_building = false;
    bool m_ready = false;
};

} // namespace tarvi
