/*
 * Wraps a real SqliteRecordFile and sends opening, key rebuilding, reads, writes and commits
 * through injected(). injected() asks a shared FailureSwitch whether an armed failure matches this
 * file's layout label and call kind. A test arms ArmedFailure entries on the switch and hands
 * factory() to the code under test, so every file made there consults the same list. When a
 * failure is due, the real call is skipped, the failure's text becomes errorText() and its status
 * is returned; otherwise the call is forwarded. exists, create, close, begin, rollback, join and
 * the state queries always go straight to the real file.
 */
#pragma once

// A data file that fails on cue, to show what the store does when a disk fills, a lock is
// held or a key cannot be rebuilt: every call goes to the real SQLite file except the ones a
// test has armed to fail.

#include "storage/FileAccess.h"
#include "storage/SqliteRecordFile.h"

#include <memory>

namespace tarvi {

// Kinds are coarse: every reading method is armed as Read, and every mutating method, writeNote
// included, as Write.
enum class FailingCall { Open, RebuildKeys, Read, Write, Commit };

// What the next calls of one kind on one file do: `succeed` of them go through, then `fail`
// of them (-1: all further ones) report `status` with `text`.
struct ArmedFailure {
    // Matched against the RecordLayout label each wrapped file took at construction.
    QString label; // "OTKOGO", "KOMU" or "LAST"
    FailingCall call = FailingCall::Write;
    int succeed = 0;
    // Zero means spent: due() skips the entry from then on.
    int fail = 1;
    FileStatus status = FileStatus::Failed;
    QString text = QStringLiteral("database or disk is full");
};

// Shared by the test and every file its factory makes.
class FailureSwitch {
  public:
    // Entries are consulted in the order armed; for one label and call, a later entry acts only
    // once every earlier one is spent.
    void arm(ArmedFailure failure) { m_armed.push_back(std::move(failure)); }
    // Clears every entry, so all later calls reach the real file.
    void disarm() { m_armed.clear(); }

    // The failure for this call, if one is due.
    const ArmedFailure* due(const QString& label, FailingCall call) {
        // Example: succeed 2, fail 1 lets the first two matching calls through, fails the third
        // (fail drops to 0) and skips the entry after that; with fail -1 the count never drops, so
        // every call after the two fails.
        for (ArmedFailure& f : m_armed) {
            if (f.label != label || f.call != call || f.fail == 0)
                continue;
            if (f.succeed > 0) {
                --f.succeed;
                return nullptr;
            }
            if (f.fail > 0)
                --f.fail;
            // The pointer points into m_armed and stays usable only until the next arm or disarm;
            // injected() copies text and status at once.
            return &f;
        }
        return nullptr;
    }

  private:
    std::vector<ArmedFailure> m_armed;
};

class FailingRecordFile final : public RecordFile {
  public:
    FailingRecordFile(const RecordLayout& layout, const QString& path,
                      std::shared_ptr<FailureSwitch> failures)
        : m_label(layout.label), m_real(layout, path), m_failures(std::move(failures)) {}

    // A factory for FileAccess, DataFiles and Context that makes files of this kind.
    static FileAccess::FileFactory factory(std::shared_ptr<FailureSwitch> failures) {
        return [failures](const RecordLayout& layout, const QString& path) {
            return std::make_unique<FailingRecordFile>(layout, path, failures);
        };
    }

    FileStatus exists() override { return m_real.exists(); }
    FileStatus open(Mode mode) override {
        return injected(FailingCall::Open, [&] { return m_real.open(mode); });
    }
    // Seeding a new file is never failed; arm Open or Write instead.
    FileStatus create(const std::vector<QByteArray>& seed) override { return m_real.create(seed); }
    FileStatus rebuildKeys() override {
        return injected(FailingCall::RebuildKeys, [&] { return m_real.rebuildKeys(); });
    }
    void close() override { m_real.close(); }
    bool isOpen() const override { return m_real.isOpen(); }
    bool isReadOnly() const override { return m_real.isReadOnly(); }
    // An injected text wins until the next injected call succeeds and clears it; calls that bypass
    // injected() leave it in place.
    QString errorText() const override { return m_error.isEmpty() ? m_real.errorText() : m_error; }
    QString location() const override { return m_real.location(); }

    // Paged key reads share the Read kind with every other reader, so one armed Read failure hits
    // whichever read comes first.
    FileStatus readKey(int key, std::optional<KeyPoint> from, Direction direction, int limit,
                       std::vector<StoredRecord>& out) override {
        return injected(FailingCall::Read,
                        [&] { return m_real.readKey(key, from, direction, limit, out); });
    }
    FileStatus readPositions(std::int64_t after, int limit,
                             std::vector<StoredRecord>& out) override {
        return injected(FailingCall::Read, [&] { return m_real.readPositions(after, limit, out); });
    }
    FileStatus examine(std::int64_t after, int limit, std::vector<ExaminedRecord>& out) override {
        return injected(FailingCall::Read, [&] { return m_real.examine(after, limit, out); });
    }
    FileStatus readPosition(std::int64_t position, StoredRecord& out) override {
        return injected(FailingCall::Read, [&] { return m_real.readPosition(position, out); });
    }
    FileStatus nextPosition(std::int64_t after, std::int64_t& position) override {
        return injected(FailingCall::Read, [&] { return m_real.nextPosition(after, position); });
    }
    FileStatus nextKeyPoint(int key, std::optional<KeyPoint> after, KeyPoint& point) override {
        return injected(FailingCall::Read, [&] { return m_real.nextKeyPoint(key, after, point); });
    }
    FileStatus fetch(int key, std::int64_t value, StoredRecord& out) override {
        return injected(FailingCall::Read, [&] { return m_real.fetch(key, value, out); });
    }
    FileStatus readNote(const QString& name, QString& value) override {
        return injected(FailingCall::Read, [&] { return m_real.readNote(name, value); });
    }
    FileStatus writeNote(const QString& name, const QString& value) override {
        // Counts as a write, not as a read, when arming.
        return injected(FailingCall::Write, [&] { return m_real.writeNote(name, value); });
    }
    FileStatus count(std::int64_t& n) override {
        return injected(FailingCall::Read, [&] { return m_real.count(n); });
    }
    FileStatus countKey(int key, std::int64_t value, std::int64_t& n) override {
        return injected(FailingCall::Read, [&] { return m_real.countKey(key, value, n); });
    }
    FileStatus readVersions(std::int64_t after, int limit,
                            std::vector<std::pair<std::int64_t, std::int64_t>>& out) override {
        return injected(FailingCall::Read, [&] { return m_real.readVersions(after, limit, out); });
    }
    FileStatus changeCount(std::int64_t& n) override {
        return injected(FailingCall::Read, [&] { return m_real.changeCount(n); });
    }

    FileStatus add(const QByteArray& image, StoredRecord& out) override {
        return injected(FailingCall::Write, [&] { return m_real.add(image, out); });
    }
    FileStatus addNumbered(int key, QByteArray image, StoredRecord& out) override {
        return injected(FailingCall::Write, [&] { return m_real.addNumbered(key, image, out); });
    }
    FileStatus rewrite(StoredRecord& record) override {
        return injected(FailingCall::Write, [&] { return m_real.rewrite(record); });
    }
    FileStatus remove(const StoredRecord& record) override {
        return injected(FailingCall::Write, [&] { return m_real.remove(record); });
    }
    FileStatus relink(int key, std::int64_t from, std::int64_t to, int& changed) override {
        return injected(FailingCall::Write, [&] { return m_real.relink(key, from, to, changed); });
    }
    FileStatus removeAll() override {
        return injected(FailingCall::Write, [&] { return m_real.removeAll(); });
    }

    // Unwraps a host of this class, so the real SQLite file joins the other real file; any other
    // RecordFile is passed as it is.
    FileStatus join(RecordFile& host) override {
        auto* failing = dynamic_cast<FailingRecordFile*>(&host);
        return m_real.join(failing ? failing->m_real : host);
    }
    // Beginning is never failed; a test reaches a failing transaction through Commit.
    FileStatus begin(TransactionKind kind) override { return m_real.begin(kind); }
    FileStatus commit() override {
        return injected(FailingCall::Commit, [&] { return m_real.commit(); });
    }
    void rollback() override { m_real.rollback(); }

  private:
    // Every injected method's result goes through here, so the counters in the switch advance once
    // per wrapped call.
    template <typename Call> FileStatus injected(FailingCall call, Call&& real) {
        if (const ArmedFailure* f = m_failures->due(m_label, call)) {
            // A failed commit undoes the transaction, as SQLite does.
            if (call == FailingCall::Commit)
                m_real.rollback();
            m_error = f->text;
            return f->status;
        }
        // Without this, a stale injected text would hide the real file's own error after a later
        // success.
        m_error.clear();
        return real();
    }

    QString m_label;
    SqliteRecordFile m_real;
    // Shared with the test and every sibling file from the same factory.
    std::shared_ptr<FailureSwitch> m_failures;
    QString m_error;
};

} // namespace tarvi
