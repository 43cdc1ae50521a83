/*
 * Makes the nonces for a password check, and computes and compares the keyed digests that answer
 * them.
 */
#include "Runtime/network/peer/PasswordHandshake.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "Platform/System/SystemUUID.h"

namespace Net::PasswordHandshake {

Nonce MakeNonce()
{
    Nonce nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        NewUUIDBytes(nonce.data());  // libuuid's random source, should OpenSSL's fail
    return nonce;
}

Answer AnswerFor(std::string_view password, const Nonce& nonce)
{
    Answer answer{};
    unsigned int length = 0;
    // An empty view may hold a null pointer, which HMAC would take as a request to keep an earlier
    // key; a real address with length 0 avoids that.
    static const unsigned char kEmptyKey = 0;
    const void* key = password.empty() ? static_cast<const void*>(&kEmptyKey) : password.data();
    HMAC(EVP_sha256(), key, static_cast<int>(password.size()), nonce.data(), nonce.size(), answer.data(), &length);
    return answer;
}

bool IsCorrect(std::string_view password, const Nonce& nonce, const Answer& answer)
{
    const Answer expected = AnswerFor(password, nonce);
    return CRYPTO_memcmp(expected.data(), answer.data(), expected.size()) == 0;
}

}  // namespace Net::PasswordHandshake
