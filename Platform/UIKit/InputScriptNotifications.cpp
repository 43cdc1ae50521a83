/*
 * Turns the keys of one notification event of an input script into fields of an InputScriptEvent.
 * The caller sets the event's kind first; ReadNotificationEvent picks the reader for that kind,
 * and the reader refuses unknown keys before it looks at values. A refusal is false with one
 * reason in `error`, which names the key but neither the file nor the frame. Fields read before a
 * refusal stay written, so a refused event must not be used.
 */
#include "Platform/UIKit/InputScriptNotifications.h"

#include <cstdint>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "Platform/UIKit/RemoteNotificationPayload.h"
#include "Runtime/core/utility/StringUtility.h"

namespace {

// Returns false in every case, so that a reader can set the error and leave in one return
// statement.
bool RefuseNotificationKey(std::string& error, const std::string& key, const char* reason)
{
    error = "key \"" + key + "\": " + reason;
    return false;
}

// Every key of the entry beyond "frame" and "event" must be one of `keys`.
bool OnlyNotificationKeys(const nlohmann::json& entry, const char* name, std::initializer_list<const char*> keys,
              std::string& error)
{
    // The first unknown key ends the check, so `error` names one key even when several are wrong.
    for (const auto& [key, value] : entry.items()) {
        if (key == "frame" || key == "event")
            continue;
        bool known = false;
        for (const char* allowed : keys)
            known = known || key == allowed;
        if (!known) {
            error = "key \"" + key + "\": is not a key of \"" + name + "\"";
            return false;
        }
    }
    return true;
}

bool ReadLocal(const nlohmann::json& entry, NotificationRecord& record, std::string& error)
{
    if (!OnlyNotificationKeys(entry, "localNotification", {"alertBody", "soundName", "badge", "userInfo"}, error))
        return false;
    for (const char* key : {"alertBody", "soundName"}) {
        const auto value = entry.find(key);
        if (value == entry.end())
            continue;
        // The type check has to come before get_ref, which throws when the value is not a string.
        if (!value->is_string())
            return RefuseNotificationKey(error, key, "must be a text");
        (std::string(key) == "alertBody" ? record.alertBody : record.soundName) =
            NotificationText(value->get_ref<const std::string&>());
    }
    // A missing badge skips the read and leaves record.badge at its default; a present one is
    // stored by the condition itself.
    if (const auto badge = entry.find("badge"); badge != entry.end() && !ReadNotificationBadge(*badge, record.badge))
        return RefuseNotificationKey(error, "badge", "must be a whole number from -2147483648 to 2147483647");
    if (const auto userInfo = entry.find("userInfo"); userInfo != entry.end()) {
        if (!userInfo->is_object())
            return RefuseNotificationKey(error, "userInfo", "must be an object");
        // nlohmann::json iterates an object in sorted key order, so the pairs of userInfo follow
        // the key names and not the order in the file.
        for (const auto& [key, value] : userInfo->items())
            record.userInfo.emplace_back(NotificationText(key), NotificationUserInfoText(value));
    }
    return true;
}

bool ReadRemote(const nlohmann::json& entry, NotificationRecord& record, std::string& error)
{
    if (!OnlyNotificationKeys(entry, "remoteNotification", {"payload"}, error))
        return false;
    const auto payload = entry.find("payload");
    if (payload == entry.end())
        return RefuseNotificationKey(error, "payload", "is missing");
    if (!payload->is_object())
        return RefuseNotificationKey(error, "payload", "must be an object");
    // The whole record is replaced here, while ReadLocal fills a record field by field.
    record = ParseRemoteNotificationPayload(*payload);
    return true;
}

bool ReadDeviceToken(const nlohmann::json& entry, std::vector<uint8_t>& token, std::string& error)
{
    if (!OnlyNotificationKeys(entry, "deviceToken", {"token"}, error))
        return false;
    const auto value = entry.find("token");
    if (value == entry.end())
        return RefuseNotificationKey(error, "token", "is missing");
    constexpr const char* kReason = "must be a text of hexadecimal digit pairs";
    if (!value->is_string())
        return RefuseNotificationKey(error, "token", kReason);
    const std::string& text = value->get_ref<const std::string&>();
    // HexToBytes gets a raw pointer, so the buffer takes its size first, two digits a byte:
    // "deadbeef" has 8 digits and makes 4 bytes. An empty text is refused on its own, since it
    // would ask for no bytes.
    token.resize(text.size() / 2);
    if (text.empty() || !HexToBytes(text, token.size(), token.data()))
        return RefuseNotificationKey(error, "token", kReason);
    return true;
}

bool ReadRegistrationError(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    if (!OnlyNotificationKeys(entry, "registrationError", {"description"}, error))
        return false;
    const auto value = entry.find("description");
    if (value == entry.end())
        return true;
    if (!value->is_string())
        return RefuseNotificationKey(error, "description", "must be a text");
    event.errorDescription = value->get<std::string>();
    // The flag tells an empty description from one left out: "description": "" sets it, while an
    // entry without the key returns above with it still false.
    event.hasErrorDescription = true;
    return true;
}

}  // namespace

// Must name the same kinds as the switch in ReadNotificationEvent: a kind accepted here without a
// case there would be refused with `error` left unset.
bool IsNotificationEvent(InputScriptEvent::Kind kind)
{
    return kind == InputScriptEvent::kLocalNotification || kind == InputScriptEvent::kRemoteNotification ||
           kind == InputScriptEvent::kDeviceToken || kind == InputScriptEvent::kRegistrationError;
}

bool ReadNotificationEvent(const nlohmann::json& entry, InputScriptEvent& event, std::string& error)
{
    switch (event.kind) {
    case InputScriptEvent::kLocalNotification: return ReadLocal(entry, event.notification, error);
    case InputScriptEvent::kRemoteNotification: return ReadRemote(entry, event.notification, error);
    case InputScriptEvent::kDeviceToken: return ReadDeviceToken(entry, event.deviceToken, error);
    case InputScriptEvent::kRegistrationError: return ReadRegistrationError(entry, event, error);
    default: return false;
    }
}
