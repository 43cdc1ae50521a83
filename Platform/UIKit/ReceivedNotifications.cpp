/*
 * Stores received notifications in two lists, next to the latest device token and registration
 * error, all under one mutex. Writers prepare their copies before locking and swap or move them
 * in, which keeps the locked section short. Readers get copies, so no reference to the stored data
 * leaves the lock. The token and the error are independent: storing one does not clear the other.
 */
#include "Platform/UIKit/ReceivedNotifications.h"

#include <utility>

void ReceivedNotifications::Append(Kind kind, const NotificationRecord& notification)
{
    NotificationRecord copy = notification;
    std::lock_guard<std::mutex> lock(m_Lock);
    List(kind).push_back(std::move(copy));
}

std::vector<NotificationRecord> ReceivedNotifications::Read(Kind kind) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return List(kind);
}

size_t ReceivedNotifications::Count(Kind kind) const
{
    // The count may be out of date once the lock is released; use Take to read and empty a list
    // without losing arrivals in between.
    std::lock_guard<std::mutex> lock(m_Lock);
    return List(kind).size();
}

void ReceivedNotifications::Clear(Kind kind)
{
    // Declared before the lock guard and so destroyed after it: the old records are freed with the
    // mutex already released.
    std::vector<NotificationRecord> removed;
    std::lock_guard<std::mutex> lock(m_Lock);
    removed.swap(List(kind));
}

std::vector<NotificationRecord> ReceivedNotifications::Take(Kind kind)
{
    std::vector<NotificationRecord> taken;
    std::lock_guard<std::mutex> lock(m_Lock);
    taken.swap(List(kind));
    return taken;
}

void ReceivedNotifications::StoreDeviceToken(const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t> token;
    // A null pointer stores an empty token, whatever the size says.
    if (bytes != nullptr)
        token.assign(bytes, bytes + size);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_DeviceToken.swap(token);
}

std::vector<uint8_t> ReceivedNotifications::GetDeviceToken() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_DeviceToken;
}

void ReceivedNotifications::StoreRegistrationError(const char* description)
{
    CoreString text = description != nullptr && description[0] != '\0' ? description : "unknown error";
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RegistrationError.swap(text);
}

CoreString ReceivedNotifications::GetRegistrationError() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RegistrationError;
}

// The caller must hold m_Lock and must not let the reference outlive it. The mutex is not
// recursive, so this does not lock by itself.
std::vector<NotificationRecord>& ReceivedNotifications::List(Kind kind)
{
    return kind == Kind::Local ? m_Local : m_Remote;
}

const std::vector<NotificationRecord>& ReceivedNotifications::List(Kind kind) const
{
    return kind == Kind::Local ? m_Local : m_Remote;
}

ReceivedNotifications& GetReceivedNotifications()
{
    static ReceivedNotifications notifications;
    return notifications;
}
