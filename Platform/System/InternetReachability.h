#pragma once

#include <ifaddrs.h>

// Whether the internet can be reached, as the script API numbers it: 0 not
// reachable, 2 reachable over a local network. This host has no cellular
// connection, so 1 (reachable over the carrier's network) is never answered.

// 2 when the list holds an interface that is up and is no loopback
// interface, else 0 (an empty list among them).
int ReachabilityOfInterfaces(const ifaddrs* interfaces);

// ReachabilityOfInterfaces of the system's interfaces (getifaddrs) as they are
// now; 0 when the system cannot list them. Asks the system on every call.
int InternetReachability();
