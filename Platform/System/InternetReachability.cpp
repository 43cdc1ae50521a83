/*
 * Judges the network by its interfaces alone: one that is up and not loopback counts as a local
 * area connection. Nothing is sent, so a positive answer does not show that a remote host
 * responds.
 */
#include "Platform/System/InternetReachability.h"

#include <net/if.h>

namespace {
constexpr int kNotReachable = 0;
constexpr int kReachableViaLocalAreaNetwork = 2;
}

int ReachabilityOfInterfaces(const ifaddrs* interfaces)
{
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
        if ((entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0)
            return kReachableViaLocalAreaNetwork;
    return kNotReachable;
}

int InternetReachability()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return kNotReachable;
    const int reachability = ReachabilityOfInterfaces(interfaces);
    freeifaddrs(interfaces);
    return reachability;
}
