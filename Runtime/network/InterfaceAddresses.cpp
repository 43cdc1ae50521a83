/*
 * Copies the system's interface list into plain entries, then filters and packs them into the
 * caller's fixed slots. The copy step can be replaced through SetInterfaceListSource, while the
 * filtering applies to entries from either source.
 */
#include "Runtime/network/InterfaceAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool SystemInterfaceList(std::vector<InterfaceEntry>& entries, int& error)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = errno;
        return false;
    }
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        InterfaceEntry& entry = entries.emplace_back();
        entry.name = item->ifa_name != nullptr ? item->ifa_name : "";
        entry.hasAddress = item->ifa_addr != nullptr;
        entry.up = (item->ifa_flags & IFF_UP) != 0;
        entry.family = entry.hasAddress ? item->ifa_addr->sa_family : AF_UNSPEC;
        // Only an AF_INET entry points at a sockaddr_in, so other families keep the zero address.
        if (entry.family == AF_INET)
            entry.address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr;
    }
    freeifaddrs(list);
    return true;
}

std::atomic<InterfaceListSource> g_InterfaceListSource{nullptr};

}  // namespace

void SetInterfaceListSource(InterfaceListSource source) { g_InterfaceListSource.store(source); }

int GetInterfaceAddresses(char* buffer)
{
    std::memset(buffer, 0, kInterfaceAddressBufferSize);
    std::vector<InterfaceEntry> entries;
    int error = 0;
    // Loaded once, so the null test and the call see the same pointer even if another thread
    // changes it.
    const InterfaceListSource source = g_InterfaceListSource.load();
    if (!(source != nullptr ? source : &SystemInterfaceList)(entries, error)) {
        std::fprintf(stderr, "Error getting interface addresses: %s\n", std::strerror(error));
        return 0;
    }
    int count = 0;
    for (const InterfaceEntry& entry : entries) {
        if (count == kMaxInterfaceAddresses)
            break;
        if (!entry.hasAddress || !entry.up || entry.family != AF_INET)
            continue;
        char* slot = buffer + count * kInterfaceAddressSize;
        if (inet_ntop(AF_INET, &entry.address, slot, kInterfaceAddressSize) == nullptr) {
            std::fprintf(stderr, "%s: inet_ntop failed!\n", entry.name.c_str());
            std::memset(slot, 0, kInterfaceAddressSize);
            continue;
        }
        if (std::strcmp(slot, "127.0.0.1") == 0) {
            // inet_ntop has already written the slot; cleared, it stays zero if no later address
            // fills it.
            std::memset(slot, 0, kInterfaceAddressSize);
            continue;
        }
        ++count;
    }
    return count;
}
