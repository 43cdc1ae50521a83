#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/UIKit/NotificationRecord.h"
#include "Runtime/core/utility/CoreString.h"

// What the application received about notifications: the local and the
// remote notifications in arrival order (copies; the lists grow until a
// reader clears them), the device token of the last registration for remote
// notifications and the description of the last failed registration. Any
// thread: everything is kept under one lock.
class ReceivedNotifications {
public:
    enum class Kind { Local, Remote };

    void Append(Kind kind, const NotificationRecord& notification);
    // Copies of the notifications of that kind, oldest first; they stay.
    std::vector<NotificationRecord> Read(Kind kind) const;
    size_t Count(Kind kind) const;
    // Removes the notifications of that kind.
    void Clear(Kind kind);
    // The notifications of that kind, oldest first, removed in the same step:
    // each notification is taken exactly once.
    std::vector<NotificationRecord> Take(Kind kind);

    // Replaces the stored device token with a copy of the given bytes.
    void StoreDeviceToken(const uint8_t* bytes, size_t size);
    std::vector<uint8_t> GetDeviceToken() const;
    // Stores the failure's description; "unknown error" when it has none
    // (null or empty).
    void StoreRegistrationError(const char* description);
    // Empty until a registration fails.
    CoreString GetRegistrationError() const;

private:
    std::vector<NotificationRecord>& List(Kind kind);
    const std::vector<NotificationRecord>& List(Kind kind) const;

    mutable std::mutex m_Lock;
    std::vector<NotificationRecord> m_Local;
    std::vector<NotificationRecord> m_Remote;
    std::vector<uint8_t> m_DeviceToken;
    CoreString m_RegistrationError;
};

// The process's notification stores.
ReceivedNotifications& GetReceivedNotifications();
