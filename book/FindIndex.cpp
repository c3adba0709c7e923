#include "book/FindIndex.h"

#include "book/SearchFold.h"
#include "storage/DataFiles.h"
#include "storage/Record.h"
#include "storage/Schema.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <string.h>
#include <string_view>
#include <thread>

namespace tarvi {

namespace {

constexpr char kEntryStart = '\x1E';
constexpr char kFieldEnd = '\x1F';
constexpr int kPage = 1000;
constexpr int kVersionPage = 20000;

// The searched fields in the order of their weight: a match in a name ranks above one in the
// index, an address line or a telephone.
const Field* const kRecipientFields[] = {&kom::KOMU1,  &kom::KOMU2, &kom::INDEX2, &kom::KUDA1,
                                         &kom::KUDA2,  &kom::KUDA3, &kom::KUDA4,  &kom::SOTTLF,
                                         &kom::RABTLF, &kom::FAKS,  &kom::BUHTLF};
const Field* const kSenderFields[] = {&otk::OTKOGO1, &otk::OTKOGO2, &otk::INDEX1,  &otk::OTKUDA1,
                                      &otk::OTKUDA2, &otk::OTKUDA3, &otk::OTKUDA4, &otk::SOTTLF,
                                      &otk::RABTLF,  &otk::FAKS,    &otk::BUHTLF};
constexpr int kFieldWeight[] = {0, 0, 1, 2, 2, 2, 2, 3, 3, 3, 3};
constexpr int kFieldCount = int(std::size(kFieldWeight));
constexpr int kLastWeight = 3;

// Identifiers taken in since the last sort are looked through one by one up to this many.
constexpr std::size_t kUnsortedIdentifiersMost = 4096;

std::uint64_t identifierHash(const QString& identifier) {
    const QByteArray bytes = identifier.toUtf8();
    return std::hash<std::string_view>{}(std::string_view(bytes.constData(), bytes.size()));
}

bool startsWord(char before) {
    return before == ' ' || before == ',' || before == '.' || before == '-' || before == '"' ||
           before == '(' || before == '/' || before == '\xAB' /* « */;
}

// Messages of the index's own reading: kept, the last one becomes the error's text.
class QuietReporter final : public Reporter {
  public:
    void notice(const Message& m) override { last = m.text; }
    bool question(const Message& m) override {
        last = m.text;
        return false;
    }
    void fatal(const Message& m) override { last = m.text; }
    QString last;
};

FileAccess& accessOf(DataFiles& files, bool recipients) {
    return recipients ? files.komu() : files.otkogo();
}

} // namespace

struct FindIndex::Entry {
    std::uint32_t offset; // of the entry's first field in m_text
    std::uint16_t length;
    // Where the fields of each weight but the last end, from the entry's start.
    std::uint16_t weightEnds[3];
    bool recipient;
    bool alive;
    std::int32_t senderId;
    std::int32_t recipientId;
    std::int64_t position;
};

// A record the index holds, in position order per file.
struct FindIndex::Slot {
    std::int64_t position;
    std::int64_t version;
    std::uint32_t entry;
};

// What one reader collected: text and entries relative to itself.
struct FindIndex::Part {
    std::string text;
    std::vector<Entry> entries;
    std::vector<Slot> kept;
    std::vector<IdSlot> identifiers;
};

struct FindIndex::FileState {
    bool present = false;
    std::int64_t changes = 0;
    std::vector<Slot> kept;
    std::vector<std::int64_t> unreadable; // places of records that failed their check
};

FindIndex::FindIndex(StoreAddress store, std::size_t parallelFrom)
    : m_store(std::move(store)), m_parallelFrom(parallelFrom),
      m_senders(std::make_unique<FileState>()), m_recipients(std::make_unique<FileState>()) {}

FindIndex::~FindIndex() = default;

std::vector<FindIndex::Unreadable> FindIndex::unreadable() const {
    std::vector<Unreadable> places;
    for (const bool recipients : {false, true})
        for (const std::int64_t position : (recipients ? m_recipients : m_senders)->unreadable)
            places.push_back({recipients, position});
    return places;
}

std::size_t FindIndex::records() const {
    return m_senders->kept.size() + m_recipients->kept.size();
}

std::size_t FindIndex::memoryBytes() const {
    return m_text.capacity() + m_entries.capacity() * sizeof(Entry) +
           (m_senders->kept.capacity() + m_recipients->kept.capacity()) * sizeof(Slot) +
           (m_idSorted.capacity() + m_idAdded.capacity()) * sizeof(IdSlot);
}

namespace {

// Appends the searchable text of a record, its fields in the index's order, each ended by
// kFieldEnd; `weightEnds` receives where each weight's fields end, from `offset`.
void appendEntryText(bool recipients, const Record& record, std::string& text, std::size_t offset,
                     std::uint16_t* weightEnds) {
    const auto& fields = recipients ? kRecipientFields : kSenderFields;
    const QByteArray& image = record.image();
    for (int f = 0; f < kFieldCount; ++f) {
        const Field& field = *fields[f];
        if (field.type == FieldType::Text) {
            searchfold::appendField(image.constData() + field.offset, field.width, text);
        } else if (const std::int64_t index = record.number(field); index != 0) {
            text += std::to_string(index);
        }
        text.push_back(kFieldEnd);
        if (weightEnds && f + 1 < kFieldCount && kFieldWeight[f + 1] != kFieldWeight[f])
            weightEnds[kFieldWeight[f]] = std::uint16_t(text.size() - offset);
    }
}

} // namespace

bool FindIndex::holds(const Record& record, const QString& text) {
    const auto folded = searchfold::query(text);
    if (!folded || folded->empty())
        return false;
    std::string entry;
    appendEntryText(&record.layout() == &komuLayout(), record, entry, 0, nullptr);
    return entry.find(*folded) != std::string::npos;
}

void FindIndex::append(bool recipients, std::int64_t position, std::int64_t version,
                       const QByteArray& image, Part& part) const {
    const RecordLayout& layout = recipients ? komuLayout() : otkogoLayout();
    Record record(layout);
    record.setImage(image);
    part.text.push_back(kEntryStart);
    const std::size_t offset = part.text.size();
    Entry e{};
    appendEntryText(recipients, record, part.text, offset, e.weightEnds);
    e.offset = std::uint32_t(offset);
    e.length = std::uint16_t(part.text.size() - offset);
    e.recipient = recipients;
    e.alive = true;
    e.senderId = std::int32_t(record.number(recipients ? kom::IDOTKOGO : otk::ID));
    e.recipientId = recipients ? std::int32_t(record.number(kom::ID)) : 0;
    e.position = position;
    if (recipients)
        if (const QString identifier = record.text(kom::IDENTIF).trimmed(); !identifier.isEmpty())
            part.identifiers.push_back(
                {identifierHash(identifier), std::uint32_t(part.entries.size())});
    part.kept.push_back({position, version, std::uint32_t(part.entries.size())});
    part.entries.push_back(e);
}

void FindIndex::take(Part&& part, FileState& file) {
    const std::uint32_t textBase = std::uint32_t(m_text.size());
    const std::uint32_t entryBase = std::uint32_t(m_entries.size());
    if (m_text.empty())
        m_text = std::move(part.text);
    else
        m_text += part.text;
    part.text = std::string();
    for (Entry& e : part.entries) {
        e.offset += textBase;
        m_entries.push_back(e);
    }
    for (Slot& s : part.kept) {
        s.entry += entryBase;
        file.kept.push_back(s);
    }
    for (IdSlot& s : part.identifiers) {
        s.entry += entryBase;
        m_idAdded.push_back(s);
    }
    if (m_idAdded.size() > kUnsortedIdentifiersMost)
        sortIdentifiers();
}

void FindIndex::sortIdentifiers() {
    const auto byHash = [](const IdSlot& a, const IdSlot& b) { return a.hash < b.hash; };
    std::sort(m_idAdded.begin(), m_idAdded.end(), byHash);
    std::vector<IdSlot> merged;
    merged.reserve(m_idSorted.size() + m_idAdded.size());
    std::merge(m_idSorted.begin(), m_idSorted.end(), m_idAdded.begin(), m_idAdded.end(),
               std::back_inserter(merged), byHash);
    std::erase_if(merged, [this](const IdSlot& s) { return !m_entries[s.entry].alive; });
    m_idSorted = std::move(merged);
    m_idAdded.clear();
}

bool FindIndex::identifierHolders(const QString& identifier, std::vector<RecipientKey>& holders,
                                  QString& error) {
    holders.clear();
    const QString wanted = identifier.trimmed();
    if (wanted.isEmpty() || !m_built)
        return true;
    const std::uint64_t hash = identifierHash(wanted);
    std::vector<std::int64_t> positions;
    const auto consider = [&](const IdSlot& s) {
        if (s.hash == hash && m_entries[s.entry].alive)
            positions.push_back(m_entries[s.entry].position);
    };
    const auto [from, to] =
        std::equal_range(m_idSorted.begin(), m_idSorted.end(), IdSlot{hash, 0},
                         [](const IdSlot& a, const IdSlot& b) { return a.hash < b.hash; });
    std::for_each(from, to, consider);
    std::for_each(m_idAdded.begin(), m_idAdded.end(), consider);
    if (positions.empty())
        return true;
    FileAccess& access = accessOf(*m_files, true);
    Record record(komuLayout());
    for (const std::int64_t position : positions) {
        StoredRecord stored;
        const FileStatus s = access.file().readPosition(position, stored);
        if (s == FileStatus::NotFound || s == FileStatus::Corrupt)
            continue; // gone or damaged since: holds nothing that can be handed in
        if (s != FileStatus::Ok) {
            error = access.errorText();
            return false;
        }
        record.setImage(stored.image);
        if (record.text(kom::IDENTIF).trimmed() == wanted)
            holders.push_back({record.number(kom::IDOTKOGO), record.number(kom::ID)});
    }
    return true;
}

bool FindIndex::readFile(bool recipients, const Progress& progress, QString& error,
                         const std::atomic_bool* cancel) {
    FileState& state = recipients ? *m_recipients : *m_senders;
    FileAccess& own = accessOf(*m_files, recipients);
    const FileStatus there = own.file().exists();
    if (there == FileStatus::NotFound)
        return true; // nothing written yet: nothing to find
    own.open();
    if (there != FileStatus::Ok || !own.openNow() ||
        own.file().changeCount(state.changes) != FileStatus::Ok) {
        error = own.errorText();
        return false;
    }
    state.present = true;
    std::int64_t total = 0;
    own.file().count(total);

    // Two readers on connections of their own, each on half of the positions.
    const std::int64_t split = std::size_t(total) >= m_parallelFrom ? total / 2 : INT64_MAX;
    std::atomic<std::int64_t> done{0};
    struct Reader {
        Part part;
        std::vector<std::int64_t> unreadable;
        QString error;
    };
    Reader low, high;
    const auto read = [&](Reader& reader, std::int64_t after, std::int64_t upTo) {
        QuietReporter reporter;
        DataFiles files(m_store, reporter);
        FileAccess& access = accessOf(files, recipients);
        access.open();
        if (!access.openNow()) {
            reader.error = reporter.last.isEmpty() ? access.errorText() : reporter.last;
            return;
        }
        for (;;) {
            if (cancel && *cancel)
                return;
            std::vector<StoredRecord> rows;
            const FileStatus s = access.readPositionPage(after, kPage, rows);
            if (s != FileStatus::Ok && s != FileStatus::Corrupt) {
                reader.error = access.errorText();
                return;
            }
            for (const StoredRecord& row : rows) {
                if (row.position > upTo)
                    return;
                append(recipients, row.position, row.version, row.image, reader.part);
                after = row.position;
            }
            done += std::int64_t(rows.size());
            // A record that fails its check cannot be searched; the rest of the file can, and the
            // one left out is named.
            if (s == FileStatus::Corrupt) {
                if (access.file().nextPosition(after, after) != FileStatus::Ok || after > upTo)
                    return;
                reader.unreadable.push_back(after);
            }
            if (s == FileStatus::Ok && int(rows.size()) < kPage)
                return;
        }
    };
    int running = split != INT64_MAX ? 2 : 1;
    std::mutex runningMutex;
    std::condition_variable finished;
    const auto reader = [&](Reader& r, std::int64_t after, std::int64_t upTo) {
        read(r, after, upTo);
        const std::lock_guard lock(runningMutex);
        --running;
        finished.notify_one();
    };
    std::thread first(reader, std::ref(low), std::int64_t(0), split);
    std::thread second;
    if (split != INT64_MAX)
        second = std::thread(reader, std::ref(high), split, INT64_MAX);
    // Progress is told from this thread, so that the caller hears from one thread only: now
    // and then while the readers read, and at once when they are done.
    for (std::unique_lock lock(runningMutex);
         !finished.wait_for(lock, std::chrono::milliseconds(40), [&] { return running == 0; });) {
        lock.unlock();
        if (progress)
            progress(done, total);
        lock.lock();
    }
    first.join();
    if (second.joinable())
        second.join();
    if (progress)
        progress(done, total);
    if (cancel && *cancel)
        return false;
    for (Reader* r : {&low, &high})
        if (!r->error.isEmpty()) {
            error = r->error;
            return false;
        }
    take(std::move(low.part), state);
    take(std::move(high.part), state);
    state.unreadable = std::move(low.unreadable);
    state.unreadable.insert(state.unreadable.end(), high.unreadable.begin(), high.unreadable.end());
    return true;
}

bool FindIndex::build(const Progress& progress, QString& error, const std::atomic_bool* cancel) {
    m_files.reset();
    m_reporter = std::make_unique<QuietReporter>();
    m_files = std::make_unique<DataFiles>(m_store, *m_reporter);
    m_text.clear();
    m_entries.clear();
    *m_senders = FileState();
    *m_recipients = FileState();
    m_idSorted.clear();
    m_idAdded.clear();
    m_deadText = 0;
    ++m_generation;
    // The recipients first: the larger half of their text moves in rather than being copied.
    m_built = readFile(true, progress, error, cancel) && readFile(false, {}, error, cancel);
    if (m_built)
        sortIdentifiers();
    return m_built;
}

bool FindIndex::refresh(QString& error) {
    if (!m_built)
        return false;
    if (!refreshFile(false, error) || !refreshFile(true, error))
        return false;
    if (m_deadText > m_text.size() / 2)
        compact();
    return true;
}

// Compares the file's positions and versions with the index's when its change counter moved,
// and reads again only the records that are new or changed.
bool FindIndex::refreshFile(bool recipients, QString& error) {
    FileState& state = recipients ? *m_recipients : *m_senders;
    FileAccess& access = accessOf(*m_files, recipients);
    RecordFile& file = access.file();
    if (!state.present) {
        const FileStatus there = file.exists();
        if (there == FileStatus::NotFound)
            return true;
        access.open();
        if (there != FileStatus::Ok || !access.openNow()) {
            error = access.errorText();
            return false;
        }
        state.present = true;
        state.changes = -1;
    }
    std::int64_t changes = 0;
    if (file.changeCount(changes) != FileStatus::Ok) {
        error = access.errorText();
        return false;
    }
    if (changes == state.changes)
        return true;

    std::vector<Slot> kept;
    std::vector<std::pair<std::int64_t, std::int64_t>> stored; // read again: (position, version)
    std::size_t old = 0;
    const auto retire = [&](const Slot& slot) {
        Entry& e = m_entries[slot.entry];
        e.alive = false;
        m_deadText += e.length + 1;
    };
    std::int64_t after = 0;
    for (;;) {
        std::vector<std::pair<std::int64_t, std::int64_t>> page;
        if (file.readVersions(after, kVersionPage, page) != FileStatus::Ok) {
            error = access.errorText();
            return false;
        }
        for (const auto& [position, version] : page) {
            while (old < state.kept.size() && state.kept[old].position < position)
                retire(state.kept[old++]); // deleted
            if (old < state.kept.size() && state.kept[old].position == position) {
                if (state.kept[old].version == version) {
                    kept.push_back(state.kept[old++]);
                    continue;
                }
                retire(state.kept[old++]); // changed
            }
            stored.emplace_back(position, version);
            kept.push_back({position, version, UINT32_MAX});
        }
        if (page.empty() || int(page.size()) < kVersionPage)
            break;
        after = page.back().first;
    }
    while (old < state.kept.size())
        retire(state.kept[old++]);

    // A damaged record is never kept, so every look after a change reads it again: what is
    // found damaged now is all there is.
    Part part;
    state.unreadable.clear();
    for (const auto& [position, version] : stored) {
        StoredRecord record;
        const FileStatus s = file.readPosition(position, record);
        if (s == FileStatus::Corrupt)
            state.unreadable.push_back(position);
        if (s == FileStatus::Corrupt || s == FileStatus::NotFound)
            continue; // damaged, or gone since the versions were read: not searchable
        if (s != FileStatus::Ok) {
            error = access.errorText();
            return false;
        }
        append(recipients, record.position, record.version, record.image, part);
    }
    // The records read again take their places among the kept ones.
    FileState fresh;
    take(std::move(part), fresh);
    std::size_t next = 0;
    std::vector<Slot> merged;
    merged.reserve(kept.size());
    for (const Slot& slot : kept) {
        if (slot.entry != UINT32_MAX) {
            merged.push_back(slot);
            continue;
        }
        while (next < fresh.kept.size() && fresh.kept[next].position < slot.position)
            ++next;
        if (next < fresh.kept.size() && fresh.kept[next].position == slot.position)
            merged.push_back(fresh.kept[next++]);
    }
    state.kept = std::move(merged);
    state.changes = changes;
    ++m_generation;
    return true;
}

// Drops the text of records deleted or changed since, once it is most of the index.
void FindIndex::compact() {
    std::string text;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> moved(m_entries.size(), UINT32_MAX);
    text.reserve(m_text.size() - m_deadText);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry e = m_entries[i];
        if (!e.alive)
            continue;
        text.push_back(kEntryStart);
        const std::size_t offset = text.size();
        text.append(m_text, e.offset, e.length);
        e.offset = std::uint32_t(offset);
        moved[i] = std::uint32_t(entries.size());
        entries.push_back(e);
    }
    for (FileState* state : {m_senders.get(), m_recipients.get()})
        for (Slot& slot : state->kept)
            slot.entry = moved[slot.entry];
    for (std::vector<IdSlot>* ids : {&m_idSorted, &m_idAdded}) {
        std::erase_if(*ids, [&](const IdSlot& s) { return moved[s.entry] == UINT32_MAX; });
        for (IdSlot& s : *ids)
            s.entry = moved[s.entry];
    }
    m_text = std::move(text);
    m_entries = std::move(entries);
    m_deadText = 0;
    ++m_generation;
}

int FindIndex::rankOf(const Entry& entry, std::size_t hit) const {
    const char* start = m_text.data() + entry.offset;
    const char* at = m_text.data() + hit;
    const std::size_t into = std::size_t(at - start);
    int weight = 0;
    while (weight < kLastWeight && into >= entry.weightEnds[weight])
        ++weight;
    int place = 2;
    if (at == start || at[-1] == kFieldEnd)
        place = 0;
    else if (startsWord(at[-1]))
        place = 1;
    return weight * 3 + place;
}

FindIndex::Result FindIndex::find(const QString& text, std::size_t limit) {
    Result result;
    const auto folded = searchfold::query(text);
    if (!folded || folded->empty() || m_entries.empty())
        return result;
    const std::string& q = *folded;
    // Typing on narrows the matches of what was typed before: only they can match now.
    const bool narrowing = m_lastGeneration == m_generation && !m_lastQuery.empty() &&
                           q.size() > m_lastQuery.size() &&
                           q.compare(0, m_lastQuery.size(), m_lastQuery) == 0;
    const auto better = [](const FoundRecord& a, const FoundRecord& b) {
        return std::tie(a.rank, a.senderId, a.isRecipient, a.recipientId, a.position) <
               std::tie(b.rank, b.senderId, b.isRecipient, b.recipientId, b.position);
    };
    struct Share {
        std::vector<FoundRecord> best; // a heap: the worst of the best on top
        std::vector<Match>& matched;
    };
    const char* const base = m_text.data();
    const auto take = [&](std::uint32_t index, std::size_t hit, Share& share) {
        const Entry& e = m_entries[index];
        share.matched.push_back({index, std::uint16_t(hit - e.offset)});
        const FoundRecord r{e.recipient, e.position, e.senderId, e.recipientId, rankOf(e, hit)};
        if (share.best.size() < limit) {
            share.best.push_back(r);
            std::push_heap(share.best.begin(), share.best.end(), better);
        } else if (limit > 0 && better(r, share.best.front())) {
            std::pop_heap(share.best.begin(), share.best.end(), better);
            share.best.back() = r;
            std::push_heap(share.best.begin(), share.best.end(), better);
        }
    };
    // One scan of the entries [first, last): a hit is found in the whole text, then its entry.
    const auto scan = [&](std::size_t first, std::size_t last, Share& share) {
        std::size_t from = m_entries[first].offset;
        const std::size_t end =
            last < m_entries.size() ? m_entries[last].offset - 1 : m_text.size();
        std::size_t index = first;
        while (from < end) {
            const void* found = ::memmem(base + from, end - from, q.data(), q.size());
            if (!found)
                break;
            const std::size_t hit = std::size_t(static_cast<const char*>(found) - base);
            // Hits come in text order: the entry is found by stepping on from the last one.
            std::size_t step = 1;
            while (index + step < last && m_entries[index + step].offset <= hit)
                step *= 2;
            index = std::size_t(std::upper_bound(
                                    m_entries.begin() + index,
                                    m_entries.begin() + std::min(index + step, last), hit,
                                    [](std::size_t h, const Entry& e) { return h < e.offset; }) -
                                m_entries.begin()) -
                    1;
            const Entry& e = m_entries[index];
            from = e.offset + e.length;
            if (e.alive && hit + q.size() <= e.offset + e.length)
                take(std::uint32_t(index), hit, share);
        }
    };
    // The entries matched before, looked at one by one. What is typed now begins with what
    // was typed before, so it can only stand where that stood: first where its first hit was,
    // else further on.
    const auto narrow = [&](const std::vector<Match>& before, Share& share) {
        for (const Match& m : before) {
            const Entry& e = m_entries[m.entry];
            const std::size_t at = e.offset + m.at;
            const std::size_t left = e.offset + e.length - at;
            if (left < q.size())
                continue;
            if (std::memcmp(base + at, q.data(), q.size()) == 0) {
                take(m.entry, at, share);
                continue;
            }
            if (const void* found = ::memmem(base + at + 1, left - 1, q.data(), q.size()))
                take(m.entry, std::size_t(static_cast<const char*>(found) - base), share);
        }
    };
    // The matches are written into buffers kept from search to search: fresh memory for a
    // million of them would cost more than the search.
    m_nextMatches[0].clear();
    m_nextMatches[1].clear();
    Share low{{}, m_nextMatches[0]};
    Share high{{}, m_nextMatches[1]};
    std::thread second;
    if (narrowing) {
        // Each half of the last matches, as the last search's two threads found them.
        if (!m_lastMatches[1].empty())
            second = std::thread(narrow, std::cref(m_lastMatches[1]), std::ref(high));
        narrow(m_lastMatches[0], low);
    } else {
        const std::size_t count = m_entries.size();
        const std::size_t half = count >= m_parallelFrom ? count / 2 : count;
        if (half < count)
            second = std::thread(scan, half, count, std::ref(high));
        scan(0, half, low);
    }
    if (second.joinable())
        second.join();
    result.total = std::int64_t(low.matched.size() + high.matched.size());
    result.best = std::move(low.best);
    result.best.insert(result.best.end(), high.best.begin(), high.best.end());
    std::sort(result.best.begin(), result.best.end(), better);
    if (result.best.size() > limit)
        result.best.resize(limit);
    m_lastQuery = q;
    m_lastGeneration = m_generation;
    std::swap(m_lastMatches, m_nextMatches);
    return result;
}

} // namespace tarvi
