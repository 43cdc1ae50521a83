#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Net {

// The proof that a connecting peer knows the server's password without
// sending it: the server sends a random nonce, the client answers with
// HMAC-SHA256 keyed by the password over that nonce.
namespace PasswordHandshake {

constexpr size_t kNonceSize = 16;
constexpr size_t kAnswerSize = 32;
using Nonce = std::array<uint8_t, kNonceSize>;
using Answer = std::array<uint8_t, kAnswerSize>;

Nonce MakeNonce();
Answer AnswerFor(std::string_view password, const Nonce& nonce);
// Compares in constant time.
bool IsCorrect(std::string_view password, const Nonce& nonce, const Answer& answer);

}  // namespace PasswordHandshake

}  // namespace Net
