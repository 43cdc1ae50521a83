// The script-callable functions behind the script-side iPhone: the device
// generation and the device identifiers. All are static.
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/AdSupport.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

ScriptString* NewIdentifierString(const CoreString& identifier)
{
    return ScriptApi::NewStringUtf8(identifier.c_str());
}

int32_t iPhone_get_generation() { return GetDeviceGeneration(); }
ScriptString* iPhone_get_vendorIdentifier() { return NewIdentifierString(PlayerApi::VendorIdentifier()); }
// Null while there is no advertising identifier.
ScriptString* iPhone_get_advertisingIdentifier()
{
    const std::optional<std::string> identifier = AdvertisingIdentifier();
    return identifier ? ScriptApi::NewStringUtf8(identifier->c_str()) : nullptr;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.iPhone::get_generation", &iPhone_get_generation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.iPhone::get_vendorIdentifier", &iPhone_get_vendorIdentifier);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.iPhone::get_advertisingIdentifier", &iPhone_get_advertisingIdentifier);
