#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "Platform/UIKit/NotificationRecord.h"

// The record of a received remote notification, read from its payload: a
// dictionary whose "aps" entry carries the alert, the badge and the sound, and
// whose other top-level entries make up the user info.
//
// From "aps" (a dictionary): "alert" is either the alert's text or a
// dictionary with the text under "body" and whether the alert shows its view
// under "show-view" (a boolean or a number, non-zero meaning true); "badge"
// is a whole number that fits 32 bits; "sound" is a text. Every other
// top-level key goes into the user info with its value: a text as it is, any
// other value as its JSON text (the number 7 becomes "7").
//
// A value of the wrong type (an "aps" that is not a dictionary, a badge that
// is a text, ...) is skipped and the field keeps its default: empty body and
// sound, show view true, badge 0. Anything that is not a dictionary gives the
// default record.
NotificationRecord ParseRemoteNotificationPayload(const nlohmann::json& payload);

// A badge number: a whole JSON number that fits 32 bits; false (badge
// untouched) for anything else.
bool ReadNotificationBadge(const nlohmann::json& value, int32_t& badge);

// The bytes of the text, NUL characters included.
CoreString NotificationText(const std::string& text);

// A user-info value as text: a JSON text as it is, anything else as its
// compact JSON text.
CoreString NotificationUserInfoText(const nlohmann::json& value);
