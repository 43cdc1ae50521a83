/*
 * Hands each delivered fix, heading or error straight to the delegate, keeping only the last fix.
 */
#include "Platform/CoreLocation/LocationManager.h"

namespace cl {

void LocationManager::DeliverLocation(const Location& location)
{
    // Copied before the overwrite below. A fix is remembered even without a delegate, so one set
    // later gets that fix as its old location. The pointer passed is to this local and ends with
    // the call.
    const Location previous = m_LastLocation;
    const bool hadLocation = m_HasLocation;
    m_LastLocation = location;
    m_HasLocation = true;
    if (m_Delegate != nullptr)
        m_Delegate->DidUpdateToLocation(*this, location, hadLocation ? &previous : nullptr);
}

void LocationManager::DeliverHeading(const Heading& heading)
{
    if (m_Delegate != nullptr)
        m_Delegate->DidUpdateHeading(*this, heading);
}

void LocationManager::DeliverError(int errorCode)
{
    if (m_Delegate != nullptr)
        m_Delegate->DidFailWithError(*this, errorCode);
}

LocationManager& GetLocationManager()
{
    static LocationManager manager;
    return manager;
}

}  // namespace cl
