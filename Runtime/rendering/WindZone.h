#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/scene/Behaviour.h"

struct AABB;
class WindZone;

// The wind zones that are enabled and active, in the order they joined: an
// intrusive list through the zones themselves. Main thread.
class WindZoneList {
public:
    WindZone* First() const { return m_First; }
    int Count() const { return m_Count; }

private:
    friend class WindZone;
    WindZone* m_First = nullptr;
    WindZone* m_Last = nullptr;
    int m_Count = 0;
};

// The process-wide list of active wind zones.
const WindZoneList& GetWindZoneList();

// A source of wind (ClassID 182, base Behaviour): directional (blowing along
// its forward axis everywhere) or spherical (towards its position within its
// radius), with a main strength, a turbulence and a pulse over time. It is in
// the wind-zone list exactly while it is enabled and active.
//
// Serialized after the Behaviour fields: "m_Mode" (int), "m_Radius",
// "m_WindMain", "m_WindTurbulence", "m_WindPulseMagnitude",
// "m_WindPulseFrequency" (floats).
class WindZone : public Behaviour {
public:
    enum Mode : int32_t { kDirectional = 0, kSpherical = 1 };

    WindZone(MemoryLabel label, ObjectCreationMode mode);
    // Leaves the list.
    ~WindZone() override;

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Joins the tail of the list (leaving it first when in it).
    void AddToManager() override;
    void RemoveFromManager() override;

    // The wind this zone puts on the box at the time (seconds): the force in
    // x, y, z and the turbulence in w. The strength pulses with time and with
    // the box's x and z; a spherical zone fades with the squared distance to
    // the box and gives nothing at or beyond its radius, and blows towards a
    // point half the box's extent above its centre. A zone without a game
    // object gives nothing.
    Vector4f ComputeWindForce(const AABB& box, float time) const;

    // The next zone of the list, or null.
    WindZone* Next() const { return m_Next; }
    bool IsInList() const { return m_InList; }

    int32_t m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void Unlink();

    WindZone* m_Previous = nullptr;
    WindZone* m_Next = nullptr;
    bool m_InList = false;
};

// The sum of every listed zone's force on the box, in list order, at the time
// manager's current time (0 without one); all zero for an empty list.
Vector4f ComputeTotalWindForce(const WindZoneList& list, const AABB& box);

// Register callback: ("WindZone", 182, base Behaviour).
void DeclareWindZoneClass();
