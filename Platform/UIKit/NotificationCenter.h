#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The application's notification centre: posting calls, at once and in the
// order they were added, every observer of the notification's name whose
// object is the posted one or that observes any object. Main thread only.
class NotificationCenter {
public:
    struct Notification {
        std::string name;
        const void* object = nullptr;
        std::map<std::string, std::string> userInfo;
    };
    using Observer = std::function<void(const Notification&)>;
    using Token = uint64_t;

    // object null: every object's notifications of that name. The token
    // removes the observer again.
    Token AddObserver(const std::string& name, const void* object, Observer observer);
    void RemoveObserver(Token token);

    // Observers added or removed while a notification is being delivered take
    // effect from the next post on.
    void Post(const std::string& name, const void* object, const std::map<std::string, std::string>& userInfo = {});

private:
    struct Entry {
        Token token;
        std::string name;
        const void* object;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
    Token m_NextToken = 1;
};

// Observers added through it and removed together: by RemoveAll, or when it
// goes. The centres it added to must outlive it.
class NotificationSubscriptions {
public:
    NotificationSubscriptions() = default;
    NotificationSubscriptions(const NotificationSubscriptions&) = delete;
    NotificationSubscriptions& operator=(const NotificationSubscriptions&) = delete;
    ~NotificationSubscriptions() { RemoveAll(); }

    void Add(NotificationCenter& center, const std::string& name, const void* object,
             NotificationCenter::Observer observer);
    void RemoveAll();
    // Only those added to this centre.
    void RemoveAll(NotificationCenter& center);
    bool IsEmpty() const { return m_Added.empty(); }

private:
    struct Added {
        NotificationCenter* center;
        NotificationCenter::Token token;
    };
    std::vector<Added> m_Added;
};

// The process's default centre.
NotificationCenter& DefaultNotificationCenter();
