/*
 * Converts IPv4 addresses and ports between host order, dotted text, host names and the relay wire
 * form, and draws random peer identifiers. Addresses are held in network byte order, so only
 * FromHostOrder and HostOrderAddress convert them. Nothing here keeps state between calls, and a
 * failed parse or look-up leaves the output address as it was.
 */
#include "Runtime/network/peer/SystemAddress.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>
#include <cstring>

#include "Platform/System/SystemUUID.h"
#include "Runtime/network/peer/BitStream.h"

namespace Net {

SystemAddress SystemAddress::FromHostOrder(uint32_t hostOrderAddress, uint16_t port)
{
    return SystemAddress{htonl(hostOrderAddress), port};
}

bool SystemAddress::FromText(const char* dottedAddress, uint16_t port, SystemAddress& out)
{
    in_addr parsed{};
    if (dottedAddress == nullptr || inet_pton(AF_INET, dottedAddress, &parsed) != 1)
        return false;
    out = SystemAddress{parsed.s_addr, port};
    return true;
}

uint32_t SystemAddress::HostOrderAddress() const { return ntohl(binaryAddress); }

std::string SystemAddress::ToString(bool withPort) const
{
    const uint32_t a = HostOrderAddress();
    char text[32];
    if (withPort)
        std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF, port);
    else
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return text;
}

void WriteRelayAddress(BitStream& stream, const SystemAddress& address)
{
    const uint32_t inverted = ~address.binaryAddress;
    stream.WriteBytes(&inverted, 4);
    stream.WriteU16(address.port);
}

bool ReadRelayAddress(BitStream& stream, SystemAddress& address)
{
    // 32 address bits plus 16 port bits, checked before reading so that a short stream leaves the
    // address unchanged.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t inverted = 0;
    stream.ReadBytes(&inverted, 4);
    address.binaryAddress = ~inverted;
    return stream.ReadU16(address.port);
}

Guid Guid::Random()
{
    uint8_t bytes[16];
    NewUUIDBytes(bytes);
    Guid guid;
    std::memcpy(&guid.value, bytes, sizeof guid.value);
    // All ones is the unassigned value, so that one draw becomes 0.
    if (guid.IsUnassigned())
        guid.value = 0;
    return guid;
}

bool ResolveHostAddress(const char* host, uint16_t port, SystemAddress& out)
{
    if (host == nullptr || *host == '\0')
        return false;
    if (SystemAddress::FromText(host, port, out))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // The AF_INET hint makes this cast valid; the first result is copied out before the list is
    // freed.
    out = SystemAddress{reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr, port};
    freeaddrinfo(found);
    return true;
}

}  // namespace Net
