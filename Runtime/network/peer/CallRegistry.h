#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Runtime/network/peer/SystemAddress.h"

namespace Net {

class BitStream;
class Peer;

// What a handler of a call by name receives.
struct CallParameters {
    const char* functionName = nullptr;
    const uint8_t* input = nullptr;  // the call's parameter bits, from the top of input[0]
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t timestamp = 0;  // the caller's time in the receiver's clock (ms); 0 without one
    Peer* recipient = nullptr;
};

using CallHandler = void (*)(const CallParameters& call);

// Calls by name: a name-to-handler table, the packet form of a call and its
// execution. A call packet is [27][u64 time]? [11][name][u32 bit count][bits];
// the relayed form puts [134][relay address of the target] in front of it.
class CallRegistry {
public:
    void Register(std::string_view name, CallHandler handler);
    void Unregister(std::string_view name);
    bool IsRegistered(std::string_view name) const;

    // Writes a call packet; false (nothing written) for a name that is too long.
    static bool WriteCall(BitStream& out, std::string_view name, const BitStream* parameters,
                          const uint64_t* timestamp);
    // The relay-prefixed form, for a proxy that hands the call on to the target.
    static bool WriteRelayedCall(BitStream& out, const SystemAddress& target, std::string_view name,
                                 const BitStream* parameters, const uint64_t* timestamp);

    // Runs the call packet's handler as a call from the sender. Returns an
    // error text, or an empty one when the handler ran.
    std::string Run(const uint8_t* data, uint32_t length, const SystemAddress& sender, Peer* recipient) const;

private:
    std::unordered_map<std::string, CallHandler> m_Handlers;
};

}  // namespace Net
