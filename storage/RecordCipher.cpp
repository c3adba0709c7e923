#include "storage/RecordCipher.h"

#include <QtEndian>
#include <map>
#include <mutex>
#include <sodium.h>

namespace tarvi {

namespace {

// The owner password of the two sealed files.
constexpr char kOwnerPassword[] = "marka";

QByteArray associatedData(const QString& label, std::int64_t position) {
    QByteArray ad = label.toLatin1();
    char pos[8];
    qToLittleEndian<qint64>(position, pos);
    ad.append(pos, 8);
    return ad;
}

} // namespace

QByteArray RecordCipher::newSalt() {
    if (sodium_init() < 0)
        return {};
    QByteArray salt(kSaltSize, '\0');
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

std::optional<RecordCipher> RecordCipher::forSalt(const QByteArray& salt) {
    static std::mutex mutex;
    static std::map<QByteArray, std::array<unsigned char, 32>> keys;
    if (salt.size() != kSaltSize || sodium_init() < 0)
        return std::nullopt;
    std::lock_guard lock(mutex);
    auto it = keys.find(salt);
    if (it == keys.end()) {
        std::array<unsigned char, 32> key{};
        static_assert(crypto_pwhash_SALTBYTES == kSaltSize);
        // Modest cost: the password is compiled into the program, so the work factor buys
        // nothing and opening a file has to stay quick.
        if (crypto_pwhash(key.data(), key.size(), kOwnerPassword, sizeof kOwnerPassword - 1,
                          reinterpret_cast<const unsigned char*>(salt.constData()), 2, 1024 * 1024,
                          crypto_pwhash_ALG_ARGON2ID13) != 0)
            return std::nullopt;
        it = keys.emplace(salt, key).first;
    }
    RecordCipher cipher;
    cipher.m_key = it->second;
    return cipher;
}

QByteArray RecordCipher::seal(const QString& label, std::int64_t position,
                              const QByteArray& plain) const {
    const QByteArray ad = associatedData(label, position);
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                       crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length,
        reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(),
        reinterpret_cast<const unsigned char*>(ad.constData()), ad.size(), nullptr, nonce,
        m_key.data());
    return out;
}

std::optional<QByteArray> RecordCipher::open(const QString& label, std::int64_t position,
                                             const QByteArray& sealed) const {
    if (sealed.size() < kOverhead)
        return std::nullopt;
    const QByteArray ad = associatedData(label, position);
    QByteArray plain(sealed.size() - kOverhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
            nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            sealed.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            reinterpret_cast<const unsigned char*>(ad.constData()), ad.size(), nonce,
            m_key.data()) != 0)
        return std::nullopt;
    return plain;
}

} // namespace tarvi
