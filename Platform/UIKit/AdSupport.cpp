#include "Platform/UIKit/AdSupport.h"

namespace {

struct AdSupportState {
    bool installed = false;
    std::string identifier;
    bool trackingEnabled = false;
    std::optional<std::string> kept;
};

AdSupportState& State()
{
    static AdSupportState state;
    return state;
}

}  // namespace

void InstallAdSupportStandIn(const std::string& identifier, bool trackingEnabled)
{
    AdSupportState& state = State();
    state.installed = true;
    state.identifier = identifier;
    state.trackingEnabled = trackingEnabled;
}

void RemoveAdSupportStandIn()
{
    AdSupportState& state = State();
    state.installed = false;
    // kept is left alone, so an identifier that was queried earlier is still answered.
    state.identifier.clear();
}

std::optional<std::string> AdvertisingIdentifier()
{
    AdSupportState& state = State();
    // Kept on query, not on installation: a manager removed before any query leaves nothing
    // behind.
    if (state.installed)
        state.kept = state.identifier;
    return state.kept;
}

bool IsAdvertisingTrackingLimited()
{
    const AdSupportState& state = State();
    return state.installed && !state.trackingEnabled;
}
