#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/UIKit/InputScript.h"

// The notification events of an input script (their keys are described in
// InputScript.h): a local or a remote notification received, a device token
// from a registration for remote notifications, a failed registration.
bool IsNotificationEvent(InputScriptEvent::Kind kind);

// Reads the keys of a notification event beyond "frame" and "event" into
// `event` (whose kind is set); false with `error` ("key \"k\": reason") when a
// key is unknown, missing or holds a value of the wrong type.
bool ReadNotificationEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error);
