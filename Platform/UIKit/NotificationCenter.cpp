/*
 * Keeps observers in a vector in the order they were added and calls the matching ones directly
 * from Post. Each gets a token from a rising counter, which is the only handle for removing it.
 * NotificationSubscriptions collects such tokens with their centres, so that an owner can drop its
 * observers together.
 */
#include "Platform/UIKit/NotificationCenter.h"

#include <algorithm>
#include <utility>

NotificationCenter::Token NotificationCenter::AddObserver(const std::string& name, const void* object, Observer observer)
{
    const Token token = m_NextToken++;
    m_Observers.push_back(Entry{token, name, object, std::move(observer)});
    return token;
}

void NotificationCenter::RemoveObserver(Token token)
{
    // An unknown or already removed token matches nothing and is harmless. The remaining entries
    // keep their order.
    std::erase_if(m_Observers, [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::Post(const std::string& name, const void* object,
                              const std::map<std::string, std::string>& userInfo)
{
    // Observers get a reference to this local, valid only until Post returns. The object is
    // compared by address and never dereferenced; posting null reaches only observers registered
    // with null.
    const Notification notification{name, object, userInfo};
    // A copy, so that observers may add and remove observers.
    const std::vector<Entry> observers = m_Observers;
    // An observer removed by an earlier one in this loop is still called from the copy, so
    // whatever it captured must live until Post returns.
    for (const Entry& entry : observers)
        if (entry.name == name && (entry.object == nullptr || entry.object == object))
            entry.observer(notification);
}

void NotificationSubscriptions::Add(NotificationCenter& center, const std::string& name, const void* object,
                                    NotificationCenter::Observer observer)
{
    m_Added.push_back({&center, center.AddObserver(name, object, std::move(observer))});
}

void NotificationSubscriptions::RemoveAll()
{
    for (const Added& added : m_Added)
        added.center->RemoveObserver(added.token);
    m_Added.clear();
}

void NotificationSubscriptions::RemoveAll(NotificationCenter& center)
{
    // The centre is told first, because erasing the entries discards the tokens it needs.
    for (const Added& added : m_Added)
        if (added.center == &center)
            center.RemoveObserver(added.token);
    std::erase_if(m_Added, [&center](const Added& added) { return added.center == &center; });
}

NotificationCenter& DefaultNotificationCenter()
{
    static NotificationCenter center;
    return center;
}
