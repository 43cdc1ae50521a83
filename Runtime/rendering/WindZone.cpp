/*
 * Keeps the active wind zones in one process-wide linked list and adds up the wind they put on a
 * box. Joining and leaving the manager link and unlink a zone through its own pointers, so the
 * list allocates nothing. ComputeTotalWindForce walks that list and sums each zone's pulsing
 * force, with turbulence carried in w. The serialization methods run the base class's transfer
 * first and then, except for references, the zone's own fields.
 */
#include "Runtime/rendering/WindZone.h"

#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

WindZoneList& MutableWindZoneList()
{
    static WindZoneList list;
    return list;
}

// A zero direction (a box centred on a spherical zone) stays zero rather than
// turning into NaN forces.
Vector3f DirectionOf(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f();
}

} // namespace

const WindZoneList& GetWindZoneList()
{
    return MutableWindZoneList();
}

WindZone::WindZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

WindZone::~WindZone()
{
    Unlink();
}

ClassID WindZone::GetClassID() const
{
    return ClassIDs::WindZone;
}

// The one field list behind writing, reading and the type tree, so names and order cannot drift
// apart between them. Reordering it changes the serialized layout.
template <class TransferT>
void WindZone::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

void WindZone::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void WindZone::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

// The zone's own fields are plain numbers, so only the base class has references to remap.
void WindZone::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
}

void WindZone::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void WindZone::AddToManager()
{
    // Makes a repeated call harmless: the zone moves to the tail instead of being linked and
    // counted twice.
    Unlink();
    WindZoneList& list = MutableWindZoneList();
    m_Previous = list.m_Last;
    m_Next = nullptr;
    if (list.m_Last != nullptr)
        list.m_Last->m_Next = this;
    else
        list.m_First = this;
    list.m_Last = this;
    ++list.m_Count;
    m_InList = true;
}

void WindZone::RemoveFromManager()
{
    Unlink();
}

void WindZone::Unlink()
{
    // Lets the destructor, RemoveFromManager and AddToManager all call this without knowing
    // whether the zone is linked.
    if (!m_InList)
        return;
    // A missing neighbour means the zone is at that end, so the list's own first or last pointer
    // is updated instead. For a sole zone both become null.
    WindZoneList& list = MutableWindZoneList();
    (m_Previous != nullptr ? m_Previous->m_Next : list.m_First) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : list.m_Last) = m_Previous;
    m_Previous = m_Next = nullptr;
    --list.m_Count;
    m_InList = false;
}

Vector4f WindZone::ComputeWindForce(const AABB& box, float time) const
{
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector3f& c = box.m_Center;
    const float phase = c.z * 0.1f + (c.x * 0.1f + time * 3.1415927f * m_WindPulseFrequency);
    // The cosine sum stays within -3 to 3, so pulse stays within about 1 ± m_WindPulseMagnitude.
    // At phase 0 with magnitude 0.5 it is 0.5 * 0.999 + 1 = 1.4995.
    float pulse =
        m_WindPulseMagnitude * ((std::cos(phase) + std::cos(phase * 0.375f) + std::cos(phase * 0.05f)) * 0.333f) +
        1.0f;
    Vector3f direction;
    if (m_Mode == kDirectional) {
        direction = DirectionOf(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    } else {
        const Vector3f p = transform->GetPosition();
        // With radius 20 and a squared distance of 100, falloff is 1 - 100 / 400 = 0.75. The
        // negated test below also rejects the NaN that a zero radius gives at zero distance.
        const float falloff = 1.0f - box.SqrDistanceToPoint(p) / (m_Radius * m_Radius);
        if (!(falloff > 0.0f))
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Points from the zone's position to the box, so a positive strength pushes the box away
        // from the zone.
        direction = DirectionOf(Vector3f(c.x - p.x, c.y + box.m_Extent.y * 0.5f - p.y, c.z - p.z));
        pulse *= falloff;
    }
    const Vector3f force = direction * (pulse * m_WindMain);
    // Turbulence follows pulse and falloff but not m_WindMain or the direction, so it can be
    // non-zero where the force is zero.
    return Vector4f(force.x, force.y, force.z, pulse * m_WindTurbulence);
}

Vector4f ComputeTotalWindForce(const WindZoneList& list, const AABB& box)
{
    // Read once, so every zone in the sum pulses at the same instant.
    const float time = HasManagerInSlot(kTimeManagerSlot) ? float(TimeManagerInstance().GetCurTime()) : 0.0f;
    Vector4f total(0.0f, 0.0f, 0.0f, 0.0f);
    for (const WindZone* zone = list.First(); zone != nullptr; zone = zone->Next()) {
        total = total + zone->ComputeWindForce(box, time);
    }
    return total;
}

void DeclareWindZoneClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::WindZone, ClassIDs::Behaviour, "WindZone", sizeof(WindZone),
                           &ProduceObject<WindZone>, false, ComponentCallbackTraitsOf<WindZone>());
}
