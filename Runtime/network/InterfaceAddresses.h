#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <netinet/in.h>

// This device's IPv4 addresses as dotted text: up to kMaxInterfaceAddresses
// entries of kInterfaceAddressSize bytes, NUL-padded, in a buffer that is
// zeroed first. Interfaces that are down, have no address or are not IPv4
// are left out, and so is "127.0.0.1". Returns the count.
constexpr int kMaxInterfaceAddresses = 10;
constexpr int kInterfaceAddressSize = 16;
constexpr int kInterfaceAddressBufferSize = kMaxInterfaceAddresses * kInterfaceAddressSize;
int GetInterfaceAddresses(char* buffer /* kInterfaceAddressBufferSize bytes */);

// One interface as the system lists it.
struct InterfaceEntry {
    std::string name;
    bool hasAddress = false;
    bool up = false;
    int family = AF_UNSPEC;
    in_addr address{};
};

// Where the interface list comes from: the system's getifaddrs by default.
// A source fills the list, or returns false with the system's error number.
using InterfaceListSource = bool (*)(std::vector<InterfaceEntry>& entries, int& error);
// Null goes back to the system's list.
void SetInterfaceListSource(InterfaceListSource source);
