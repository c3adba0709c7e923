#pragma once

#include "storage/RecipientKey.h"
#include "storage/StoreAddress.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvi {

class DataFiles;
class Record;
class Reporter;

// A record the search found.
struct FoundRecord {
    bool isRecipient = false;
    std::int64_t position = 0;    // in OTKOGO for a sender, in KOMU for a recipient
    std::int64_t senderId = 0;    // the sender, or the recipient's sender
    std::int64_t recipientId = 0; // 0 for a sender
    int rank = 0;                 // lower is better
};

// Every sender and recipient of a book, searchable by any part of a name, an address line, a
// telephone or the index, whatever the case and the spelling of "ё". The names are readable
// only once a record is opened, so the index is kept in memory, never on disk. It is built
// once on two threads and then kept current: before each search the files' change counters
// tell whether anything changed, and only then are positions and versions compared.
//
// Not for use from two threads at once.
class FindIndex {
  public:
    // Below this many records one thread reads and searches: a second one would not pay.
    static constexpr std::size_t kParallelFrom = 20000;

    // `parallelFrom`: the number of records from which reading and searching take two threads.
    explicit FindIndex(StoreAddress store, std::size_t parallelFrom = kParallelFrom);
    ~FindIndex();
    FindIndex(const FindIndex&) = delete;
    FindIndex& operator=(const FindIndex&) = delete;

    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;
    // Reads every sender and recipient. False, with the reason, when a file cannot be read;
    // `cancel` set from another thread stops it (false, no reason).
    bool build(const Progress& progress, QString& error, const std::atomic_bool* cancel = nullptr);
    bool isBuilt() const { return m_built; }
    // Takes in what other connections and stations changed since the last look.
    bool refresh(QString& error);

    struct Result {
        std::vector<FoundRecord> best; // best first
        std::int64_t total = 0;        // every match, beyond `best` too
    };
    // The records holding `text`, at most `limit` of them, best first.
    Result find(const QString& text, std::size_t limit);

    // Whether `record` (a sender or a recipient) holds `text` as a search matches it: what a
    // reader of the matches checks, since a position found may hold another record by the time
    // it is read.
    static bool holds(const Record& record, const QString& text);

    // The records that failed their check when the files were last read, and so could not be
    // searched: a search that passed over them must not pass for one over everything.
    struct Unreadable {
        bool recipient; // else a sender
        std::int64_t position;
    };
    std::vector<Unreadable> unreadable() const;

    // The recipients that hold the postal identifier `identifier`, as the files stood at the
    // last build or refresh: each is read again, so none is named that no longer holds it.
    // False, with the reason, when one cannot be read.
    bool identifierHolders(const QString& identifier, std::vector<RecipientKey>& holders,
                           QString& error);

    std::size_t records() const;
    std::size_t memoryBytes() const;

  private:
    struct Entry;
    struct Slot;
    struct Part;
    struct FileState;
    // A recipient's identifier, by its hash: a match is read again before it is believed.
    struct IdSlot {
        std::uint64_t hash;
        std::uint32_t entry;
    };

    bool readFile(bool recipients, const Progress& progress, QString& error,
                  const std::atomic_bool* cancel);
    void take(Part&& part, FileState& file);
    void append(bool recipients, std::int64_t position, std::int64_t version,
                const QByteArray& image, Part& part) const;
    bool refreshFile(bool recipients, QString& error);
    void compact();
    void sortIdentifiers();
    int rankOf(const Entry& entry, std::size_t hit) const;

    StoreAddress m_store;
    std::size_t m_parallelFrom;
    std::unique_ptr<Reporter> m_reporter;
    std::unique_ptr<DataFiles> m_files; // the index's own connections, for the change checks
    std::string m_text;
    std::vector<Entry> m_entries;
    std::unique_ptr<FileState> m_senders;
    std::unique_ptr<FileState> m_recipients;
    std::size_t m_deadText = 0;
    // Sorted by hash, and those taken in since the last sort.
    std::vector<IdSlot> m_idSorted;
    std::vector<IdSlot> m_idAdded;
    bool m_built = false;
    // Bumped whenever entries change; the matches of the last search are kept for the next
    // keystroke while it stays the same.
    std::uint64_t m_generation = 0;
    std::uint64_t m_lastGeneration = 0;
    std::string m_lastQuery;
    struct Match {
        std::uint32_t entry;
        std::uint16_t at; // the first hit, from the entry's start
    };
    std::array<std::vector<Match>, 2> m_lastMatches; // as the search's two halves found them
    std::array<std::vector<Match>, 2> m_nextMatches;
};

} // namespace tarvi
