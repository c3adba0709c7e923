/*
 * Seals and opens record images for a store. When the layout is encrypted, setSalt builds a
 * RecordCipher; seal, open and examine then pass it the layout's label and the record's position.
 * Without a cipher, images pass through as they are. open and examine make the same checks in the
 * same order: the seal, then the size against the layout, then each key field against the key
 * column kept beside the image. open stops at the first failure with a message, while examine
 * records a verdict and keeps whatever it got. keyValue and setKeyValue read and write key fields
 * through a Record over the same layout.
 */
#include "storage/StoredImage.h"

#include "storage/Record.h"

#include <sodium.h>

namespace tarvi {

bool StoredImage::setSalt(const QByteArray& salt) {
    // An unencrypted layout needs no key, so it succeeds at once and leaves m_cipher as it was.
    if (!m_layout.encrypted)
        return true;
    m_cipher = RecordCipher::forSalt(salt);
    return m_cipher.has_value();
}

QByteArray StoredImage::seal(std::int64_t position, const QByteArray& image) const {
    return m_cipher ? m_cipher->seal(m_layout.label, position, image) : image;
}

std::optional<QByteArray> StoredImage::open(std::int64_t position, const QByteArray& stored,
                                            const std::int64_t* keyValues, QString& error) const {
    QByteArray image = stored;
    if (m_cipher) {
        auto plain = m_cipher->open(m_layout.label, position, stored);
        if (!plain) {
            error = QStringLiteral("record %1 failed its integrity check").arg(position);
            return std::nullopt;
        }
        image = std::move(*plain);
    }
    // The size is checked on the opened image, so an unsealed image of the wrong length is caught
    // here too.
    if (image.size() != m_layout.size) {
        error = QStringLiteral("record %1 has a wrong size").arg(position);
        return std::nullopt;
    }
    // keyValues must hold one value per key of the layout; each is read from the image through
    // keyValue and compared.
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        if (keyValue(k, image) != keyValues[k]) {
            error = QStringLiteral("record %1 does not match its key").arg(position);
            return std::nullopt;
        }
    return image;
}

ExaminedRecord StoredImage::examine(std::int64_t position, const QByteArray& stored,
                                    const std::int64_t* keyValues) const {
    ExaminedRecord out;
    out.position = position;
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        out.filedKeys[k] = keyValues[k];
    QByteArray image = stored;
    if (m_cipher) {
        // The nonce is taken from the front of the stored bytes before opening, so it is reported
        // even when the seal is broken.
        out.nonce = stored.left(RecordCipher::kNonceSize);
        auto plain = m_cipher->open(m_layout.label, position, stored);
        if (!plain) {
            out.verdict = ExaminedRecord::Verdict::SealBroken;
            return out;
        }
        image = std::move(*plain);
    }
    out.image = image;
    if (image.size() != m_layout.size) {
        out.verdict = ExaminedRecord::Verdict::WrongSize;
        return out;
    }
    // Unlike open, this loop does not stop at a mismatch: any mismatching key gives KeyMismatch,
    // and the image is still returned.
    for (int k = 0; k < int(m_layout.keys.size()); ++k)
        if (keyValue(k, image) != keyValues[k])
            out.verdict = ExaminedRecord::Verdict::KeyMismatch;
    return out;
}

bool StoredImage::setKeyValue(std::vector<StoredRecord>& records, int key,
                              std::int64_t value) const {
    const Field& field = *m_layout.keys[key].component;
    Record r(m_layout);
    for (StoredRecord& record : records) {
        r.setImage(record.image);
        // Stops at the first record whose field cannot take the value; records before it already
        // carry the new value.
        if (!r.setNumber(field, value))
            return false;
        record.image = r.image();
    }
    return true;
}

std::int64_t StoredImage::keyValue(int key, const QByteArray& image) const {
    Record r(m_layout);
    r.setImage(image);
    return r.number(*m_layout.keys[key].component);
}

std::int64_t newRecordVersion() {
    std::int64_t v = 0;
    randombytes_buf(&v, sizeof v);
    // Clearing the top bit keeps the random version non-negative.
    return v & 0x7FFFFFFFFFFFFFFF;
}

} // namespace tarvi
