#pragma once

#include "storage/RecordCipher.h"
#include "storage/RecordFile.h"
#include "storage/RecordLayout.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvi {

// A record image as a store keeps it: sealed for the encrypted files, with its key values
// beside it in plain columns. Opening checks all of it, so that no store implementation can
// hand out a record that was altered, moved or cut.
class StoredImage {
  public:
    explicit StoredImage(const RecordLayout& layout) : m_layout(layout) {}

    // Derives the file's key from its salt; false when it cannot be.
    bool setSalt(const QByteArray& salt);
    void forget() { m_cipher.reset(); }

    QByteArray seal(std::int64_t position, const QByteArray& image) const;
    // The image stored at `position` with the key columns `keyValues` (one per key); an empty
    // optional when it fails a check, with the reason in `error`.
    std::optional<QByteArray> open(std::int64_t position, const QByteArray& stored,
                                   const std::int64_t* keyValues, QString& error) const;

    // What opening the image stored at `position` with the key columns `keyValues` finds.
    ExaminedRecord examine(std::int64_t position, const QByteArray& stored,
                           const std::int64_t* keyValues) const;

    // Gives every image the value `value` in key `key`'s field; false when it does not fit.
    bool setKeyValue(std::vector<StoredRecord>& records, int key, std::int64_t value) const;

    // The value of key `key` in an image: what its key column holds.
    std::int64_t keyValue(int key, const QByteArray& image) const;

  private:
    const RecordLayout& m_layout;
    std::optional<RecordCipher> m_cipher;
};

// A fresh version for a written record: random, so that a rewrite by another station can never
// come back to the version a reader holds.
std::int64_t newRecordVersion();

} // namespace tarvi
