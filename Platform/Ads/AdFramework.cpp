#include "Platform/Ads/AdFramework.h"

namespace {

struct InstalledFramework {
    bool installed = false;
    AdFrameworkFeatures features;
};

InstalledFramework& Framework()
{
    static InstalledFramework framework;
    return framework;
}

} // namespace

void InstallAdFrameworkStandIn(const AdFrameworkFeatures& features) { Framework() = {true, features}; }

// Features return to their defaults, which are true, so availability must be asked separately.
void RemoveAdFrameworkStandIn() { Framework() = {}; }

bool IsAdFrameworkAvailable() { return Framework().installed; }

const AdFrameworkFeatures& GetAdFrameworkFeatures() { return Framework().features; }
