#pragma once

#include <optional>
#include <string>

// The advertising identifier. This host has no ad-support framework: there is
// no identifier manager unless a test installs the stand-in. Main thread.

// Installs a manager that reports the identifier and the tracking setting;
// RemoveAdSupportStandIn takes it away again.
void InstallAdSupportStandIn(const std::string& identifier, bool trackingEnabled);
void RemoveAdSupportStandIn();

// With a manager its identifier, which is also kept; without one the last
// identifier kept (none at first).
std::optional<std::string> AdvertisingIdentifier();

// True when a manager reports tracking as disabled.
bool IsAdvertisingTrackingLimited();
