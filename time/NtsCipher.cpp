#include "time/NtsCipher.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

namespace {

// One key's cipher, for one call.
class SivCipher {
public:
    explicit SivCipher(const NtsKey& key)
    {
        gnutls_datum_t datum{const_cast<unsigned char*>(key.data()),
                             static_cast<unsigned>(key.size())};
        if (gnutls_aead_cipher_init(&m_handle, GNUTLS_CIPHER_AES_128_SIV, &datum) < 0) {
            m_handle = nullptr;
        }
    }
    ~SivCipher()
    {
        if (m_handle != nullptr) {
            gnutls_aead_cipher_deinit(m_handle);
        }
    }
    SivCipher(const SivCipher&) = delete;
    SivCipher& operator=(const SivCipher&) = delete;

    gnutls_aead_cipher_hd_t Handle() const { return m_handle; }

private:
    gnutls_aead_cipher_hd_t m_handle = nullptr;
};

}  // namespace

bool SivSeal(const NtsKey& key, const std::uint8_t* nonce, std::size_t nonceLength,
             const std::uint8_t* associated, std::size_t associatedLength,
             const std::uint8_t* plain, std::size_t plainLength, std::vector<std::uint8_t>& sealed)
{
    const SivCipher cipher(key);
    if (cipher.Handle() == nullptr || nonceLength == 0) {
        return false;
    }
    sealed.assign(plainLength + kNtsTagSize, 0);
    std::size_t sealedLength = sealed.size();
    // The library reads no plaintext byte when there is none.
    static const std::uint8_t kNothing = 0;
    if (gnutls_aead_cipher_encrypt(cipher.Handle(), nonce, nonceLength, associated,
                                   associatedLength, kNtsTagSize,
                                   plainLength != 0 ? plain : &kNothing, plainLength,
                                   sealed.data(), &sealedLength)
            < 0
        || sealedLength != plainLength + kNtsTagSize) {
        sealed.clear();
        return false;
    }
    return true;
}

bool SivOpen(const NtsKey& key, const std::uint8_t* nonce, std::size_t nonceLength,
             const std::uint8_t* associated, std::size_t associatedLength,
             const std::uint8_t* sealed, std::size_t sealedLength, std::vector<std::uint8_t>& plain)
{
    plain.clear();
    const SivCipher cipher(key);
    if (cipher.Handle() == nullptr || nonceLength == 0 || sealedLength < kNtsTagSize) {
        return false;
    }
    // One byte more than needed: the library may ask for room to spare.
    std::vector<std::uint8_t> opened(sealedLength - kNtsTagSize + 1, 0);
    std::size_t openedLength = opened.size();
    if (gnutls_aead_cipher_decrypt(cipher.Handle(), nonce, nonceLength, associated,
                                   associatedLength, kNtsTagSize, sealed, sealedLength,
                                   opened.data(), &openedLength)
            < 0
        || openedLength != sealedLength - kNtsTagSize) {
        return false;
    }
    opened.resize(openedLength);
    plain = std::move(opened);
    return true;
}

bool RandomNonce(std::uint8_t* out, std::size_t length)
{
    return gnutls_rnd(GNUTLS_RND_NONCE, out, length) == 0;
}
