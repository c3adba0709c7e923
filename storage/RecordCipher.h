#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace tarvi {

// Seals record images of the encrypted files: XChaCha20-Poly1305 with a fresh nonce per write
// and the file label and record position as associated data, so that an altered record or one
// copied to another position fails to open.
class RecordCipher {
  public:
    static constexpr int kSaltSize = 16;
    static constexpr int kNonceSize = 24;
    static constexpr int kOverhead = kNonceSize + 16; // nonce + tag

    // Keys derived from the owner password and the file's salt; derived once per salt
    // and process.
    static std::optional<RecordCipher> forSalt(const QByteArray& salt);
    static QByteArray newSalt();

    QByteArray seal(const QString& label, std::int64_t position, const QByteArray& plain) const;
    std::optional<QByteArray> open(const QString& label, std::int64_t position,
                                   const QByteArray& sealed) const;

  private:
    std::array<unsigned char, 32> m_key{};
};

} // namespace tarvi
