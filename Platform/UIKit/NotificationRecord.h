#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/core/utility/CoreString.h"

// A copy of a notification the application received, local or remote, as
// plain values that can be queued and read on any thread: the alert text, the
// sound to play (empty for none), the badge number, whether the alert shows
// its view (remote notifications may ask not to; always true for local ones)
// and the notification's user-info dictionary with every key and value as
// UTF-8 text, in the platform's order (empty when the notification has none).
struct NotificationRecord {
    CoreString alertBody;
    CoreString soundName;
    int32_t badge = 0;
    bool showView = true;
    std::vector<std::pair<CoreString, CoreString>> userInfo;
};
