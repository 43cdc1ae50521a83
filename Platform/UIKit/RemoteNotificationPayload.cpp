/*
 * Reads a remote notification's JSON into a record that starts out with its defaults.
 * ParseRemoteNotificationPayload walks the top-level entries, sends "aps" to ReadAps and turns the
 * others into user-info text. The small readers write to their output only when the value is
 * present and has the right type, so one bad field does not affect the rest.
 */
#include "Platform/UIKit/RemoteNotificationPayload.h"

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace {

void ReadPayloadText(const nlohmann::json& dictionary, const char* key, CoreString& out)
{
    const auto value = dictionary.find(key);
    if (value != dictionary.end() && value->is_string())
        out = NotificationText(value->get_ref<const std::string&>());
}

void ReadBadge(const nlohmann::json& aps, int32_t& badge)
{
    const auto value = aps.find("badge");
    if (value != aps.end())
        ReadNotificationBadge(*value, badge);
}

void ReadShowView(const nlohmann::json& alert, bool& showView)
{
    const auto value = alert.find("show-view");
    if (value == alert.end())
        return;
    // Fractions count too: 0.5 gives true, 0 gives false. A value of another type leaves the
    // default.
    if (value->is_boolean())
        showView = value->get<bool>();
    else if (value->is_number())
        showView = value->get<double>() != 0.0;
}

void ReadAps(const nlohmann::json& aps, NotificationRecord& record)
{
    if (!aps.is_object())
        return;
    const auto alert = aps.find("alert");
    if (alert != aps.end()) {
        // Only the dictionary form can change showView; a plain text alert sets the body alone.
        if (alert->is_object()) {
            ReadPayloadText(*alert, "body", record.alertBody);
            ReadShowView(*alert, record.showView);
        } else if (alert->is_string()) {
            record.alertBody = NotificationText(alert->get_ref<const std::string&>());
        }
    }
    ReadBadge(aps, record.badge);
    ReadPayloadText(aps, "sound", record.soundName);
}

}  // namespace

CoreString NotificationText(const std::string& text) { return CoreString(text.data(), text.size()); }

bool ReadNotificationBadge(const nlohmann::json& value, int32_t& badge)
{
    // The stored JSON type decides, not the value: 7 is accepted, 7.0 is a floating-point number
    // and is refused.
    if (!value.is_number_integer())
        return false;
    // Unsigned values are compared as unsigned, because a huge one read as int64_t would turn
    // negative: 18446744073709551615 would become -1 and seem to fit. 2147483647 passes,
    // 2147483648 does not.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                          : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (fits)
        badge = static_cast<int32_t>(value.get<int64_t>());
    return fits;
}

CoreString NotificationUserInfoText(const nlohmann::json& value)
{
    // The replace handler substitutes invalid UTF-8 inside nested values, where the default
    // handler would throw. A boolean true becomes "true".
    return NotificationText(value.is_string() ? value.get_ref<const std::string&>()
                                         : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

NotificationRecord ParseRemoteNotificationPayload(const nlohmann::json& payload)
{
    NotificationRecord record;
    if (!payload.is_object())
        return record;
    // The library's default object type sorts its keys, so user info comes out in key order, not
    // in the order of the received text.
    for (const auto& [key, value] : payload.items()) {
        if (key == "aps")
            ReadAps(value, record);
        else
            record.userInfo.emplace_back(NotificationText(key), NotificationUserInfoText(value));
    }
    return record;
}
