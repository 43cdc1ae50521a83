/*
 * Holds the settings of one reverb zone and computes how strongly a zone counts at a given
 * distance. Setters and getters take the core's lock, so a group of values such as position and
 * radii is read or changed as one. Arguments are checked before the lock is taken, and a refused
 * call changes nothing.
 */
#include "Platform/SoundKit/Reverb3D.h"

#include <cmath>

#include "Platform/SoundKit/MixerCore.h"

namespace SoundKit {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

bool FiniteZonePosition(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The core does the release; the destructor is private, so outside code cannot delete a zone
// directly.
int32_t Reverb3D::Release() { return m_Core->ReleaseReverb(this); }

int32_t Reverb3D::Set3DAttributes(const Vector* position, float minDistance, float maxDistance) {
    if ((position != nullptr && !FiniteZonePosition(*position)) || !std::isfinite(minDistance) ||
        !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    // A null position keeps the current centre and changes the radii only.
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOk;
}

int32_t Reverb3D::Get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const {
    Guard guard(m_Core->Lock());
    if (position != nullptr)
        *position = m_Position;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return kOk;
}

int32_t Reverb3D::SetProperties(const ReverbProperties* properties) {
    if (properties == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    m_Properties = *properties;
    return kOk;
}

int32_t Reverb3D::GetProperties(ReverbProperties* properties) const {
    if (properties == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *properties = m_Properties;
    return kOk;
}

int32_t Reverb3D::SetActive(bool active) {
    Guard guard(m_Core->Lock());
    m_Active = active;
    return kOk;
}

int32_t Reverb3D::GetActive(bool* active) const {
    if (active == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *active = m_Active;
    return kOk;
}

int32_t Reverb3D::SetUserData(void* userData) {
    Guard guard(m_Core->Lock());
    m_UserData = userData;
    return kOk;
}

int32_t Reverb3D::GetUserData(void** userData) const {
    if (userData == nullptr)
        return kErrInvalidParam;
    Guard guard(m_Core->Lock());
    *userData = m_UserData;
    return kOk;
}

float ReverbZoneWeight(float distance, float minDistance, float maxDistance) {
    if (!(distance > minDistance))
        return 1.0f;
    // With equal radii, this test and the one above settle each ordered distance, so the division
    // below never sees a width of 0. With radii 2 and 10, a distance of 4 weighs 6 / 8 = 0.75.
    if (distance >= maxDistance)
        return 0.0f;
    return (maxDistance - distance) / (maxDistance - minDistance);
}

}  // namespace SoundKit
