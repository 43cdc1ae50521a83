#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/network/peer/PasswordHandshake.h"

namespace Net {

// The messages two peers exchange on their control channel: the password
// handshake, its acceptance, and the pings that keep their clocks related.
// Each has one exact length; anything else is malformed.
//   nonce    [1][u64 server GUID][u64 server time][16-byte nonce]
//   answer   [2][u64 client GUID][u64 client time][32-byte HMAC]
//   accepted [3][u64 server time]
//   ping     [4][u64 sender time]
//   pong     [5][u64 the ping's time][u64 responder time]
struct ControlMessage {
    enum Type : uint8_t { kNonce = 1, kAnswer = 2, kAccepted = 3, kPing = 4, kPong = 5 };

    Type type = kPing;
    uint64_t guid = 0;
    uint64_t time = 0;
    uint64_t echoedTime = 0;
    PasswordHandshake::Nonce nonce{};
    PasswordHandshake::Answer answer{};

    static bool Parse(const uint8_t* data, size_t length, ControlMessage& out);
    std::vector<uint8_t> Encode() const;
};

}  // namespace Net
