#include "time/NtsCipher.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#include "time/GnutlsOwned.h"

namespace {

using SivCipher = GnutlsOwned<gnutls_aead_cipher_hd_t, gnutls_aead_cipher_deinit>;

// key's cipher, for one call.
SivCipher CipherOf(const NtsKey& key)
{
    gnutls_datum_t datum{const_cast<unsigned char*>(key.data()), static_cast<unsigned>(key.size())};
    return MadeByGnutls<SivCipher>(gnutls_aead_cipher_init, GNUTLS_CIPHER_AES_128_SIV, &datum);
}

}  // namespace

bool SivSeal(const NtsKey& key, const std::uint8_t* nonce, std::size_t nonceLength,
             const std::uint8_t* associated, std::size_t associatedLength,
             const std::uint8_t* plain, std::size_t plainLength, std::vector<std::uint8_t>& sealed)
{
    const SivCipher cipher = CipherOf(key);
    if (!cipher || nonceLength == 0) {
        return false;
    }
    sealed.assign(plainLength + kNtsTagSize, 0);
    std::size_t sealedLength = sealed.size();
    // The library reads no plaintext byte when there is none.
    static const std::uint8_t kNothing = 0;
    if (gnutls_aead_cipher_encrypt(cipher.get(), nonce, nonceLength, associated,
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
    const SivCipher cipher = CipherOf(key);
    if (!cipher || nonceLength == 0 || sealedLength < kNtsTagSize) {
        return false;
    }
    // One byte more than needed: the library may ask for room to spare.
    std::vector<std::uint8_t> opened(sealedLength - kNtsTagSize + 1, 0);
    std::size_t openedLength = opened.size();
    if (gnutls_aead_cipher_decrypt(cipher.get(), nonce, nonceLength, associated,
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
