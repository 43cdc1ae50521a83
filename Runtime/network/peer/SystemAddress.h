#pragma once

#include <cstdint>
#include <string>

namespace Net {

class BitStream;

// An IPv4 address and port; two addresses are equal when both are. The text
// form is "a.b.c.d:port"; the unassigned address is 255.255.255.255:65535.
struct SystemAddress {
    uint32_t binaryAddress = 0xFFFFFFFFu;  // network byte order, as it lies in a socket address
    uint16_t port = 0xFFFF;                // host byte order

    static SystemAddress FromHostOrder(uint32_t hostOrderAddress, uint16_t port);
    // "a.b.c.d" (no name look-up); false for anything else.
    static bool FromText(const char* dottedAddress, uint16_t port, SystemAddress& out);

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    uint32_t HostOrderAddress() const;
    std::string ToString(bool withPort = true) const;

    bool operator==(const SystemAddress& other) const = default;
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
};

inline constexpr SystemAddress kUnassignedSystemAddress{};

// A dotted address, or a host name looked up as IPv4; false for an empty
// name or one that does not resolve.
bool ResolveHostAddress(const char* host, uint16_t port, SystemAddress& out);

// The relay form of an address: its four bytes in address order, each
// complemented, then the port most significant byte first (7 bytes with the
// relay header byte in front of it).
void WriteRelayAddress(BitStream& stream, const SystemAddress& address);
bool ReadRelayAddress(BitStream& stream, SystemAddress& address);

// A peer's 64-bit identifier, chosen at random when the peer is made; its
// text form is decimal.
struct Guid {
    uint64_t value = 0xFFFFFFFFFFFFFFFFull;

    static Guid Random();
    bool IsUnassigned() const { return value == 0xFFFFFFFFFFFFFFFFull; }
    std::string ToString() const { return std::to_string(value); }
    bool operator==(const Guid& other) const = default;
};

inline constexpr Guid kUnassignedGuid{};

}  // namespace Net
