#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Platform/PhysicsKit/NxUserContactReport.h"
#include "Runtime/core/math/Vector3f.h"

class Collider;
class Rigidbody;

// One point of a contact record: the colliders of the shape pair it belongs
// to (null for a released shape), its world position and its patch's normal,
// which points from actor 1 towards actor 0.
struct ContactPointRecord {
    Collider* colliderA;
    Collider* colliderB;
    Vector3f point;
    Vector3f normal;
};

// One of the step's contact events between two actors, kept until the physics
// manager dispatches the step's reports. Its points live in the manager's
// point list, from `firstContact` on.
struct ContactRecord {
    uint32_t events;   // 2 touch started, 4 touch ended, 8 touching
    uint8_t swapped;   // during dispatch: 0 while side 0 is told, 1 while side 1 is
    Rigidbody* body0;  // null for an actor without a rigid body
    Rigidbody* body1;
    Collider* collider0;  // the collider of the actor's first shape, null without shapes
    Collider* collider1;
    Vector3f sumNormalForce;
    Vector3f sumFrictionForce;
    Vector3f relativeVelocity;  // actor 0's velocity minus actor 1's (0 for a static actor)
    const std::vector<ContactPointRecord>* points;
    uint32_t firstContact;
    uint32_t contactCount;

    std::span<const ContactPointRecord> Contacts() const
    {
        return {points->data() + firstContact, contactCount};
    }
};

// The main scene's receiver of contact events between actors: it appends a
// record per reported actor pair, and the pair's points, to the physics
// manager's lists, which the manager dispatches after the step.
class ContactMessage : public NxUserContactReport {
public:
    ContactMessage(std::vector<ContactRecord>& records, std::vector<ContactPointRecord>& points)
        : m_Records(records), m_Points(points)
    {
    }

    void onContactNotify(NxContactPair& pair, uint32_t events) override;

    std::vector<ContactRecord>& GetRecords() const { return m_Records; }

private:
    std::vector<ContactRecord>& m_Records;
    std::vector<ContactPointRecord>& m_Points;
};
