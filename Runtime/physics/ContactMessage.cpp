/*
 * Turns the kit's contact callback into plain records that outlive it. Each call appends one
 * record for the actor pair and copies the points of its stream, walked as shape pairs, then
 * patches, then points, to the shared point list. A record finds its points by index and count, so
 * both lists must be kept and cleared together.
 */
#include "Runtime/physics/ContactMessage.h"

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxContactStreamIterator.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Runtime/physics/PhysicsConversions.h"

namespace {

Collider* FirstCollider(const NxActor& actor)
{
    return actor.getNbShapes() != 0 ? static_cast<Collider*>(actor.getShapes()[0]->userData) : nullptr;
}

Vector3f VelocityOf(const NxActor& actor)
{
    return actor.isDynamic() ? FromNx(actor.getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Collider* ShapeCollider(const NxContactStreamIterator& stream, int side, uint32_t deletedFlag)
{
    // The deleted flag is tested before the shape is touched, so a released shape's userData is
    // never read.
    return (stream.getShapeFlags() & deletedFlag) != 0 ? nullptr
                                                        : static_cast<Collider*>(stream.getShape(side)->userData);
}

}  // namespace

void ContactMessage::onContactNotify(NxContactPair& pair, uint32_t events)
{
    const NxActor& actor0 = *pair.actors[0];
    const NxActor& actor1 = *pair.actors[1];
    ContactRecord record{};
    record.events = events;
    record.body0 = static_cast<Rigidbody*>(actor0.userData);
    record.body1 = static_cast<Rigidbody*>(actor1.userData);
    record.collider0 = FirstCollider(actor0);
    record.collider1 = FirstCollider(actor1);
    record.relativeVelocity = VelocityOf(actor0) - VelocityOf(actor1);
    record.sumNormalForce = FromNx(pair.sumNormalForce);
    record.sumFrictionForce = FromNx(pair.sumFrictionForce);
    record.points = &m_Points;
    // An index stays valid when push_back moves the list's storage, where a pointer to the first
    // point would not.
    record.firstContact = static_cast<uint32_t>(m_Points.size());

    NxContactStreamIterator stream(pair.stream);
    while (stream.goNextPair()) {
        Collider* colliderA = ShapeCollider(stream, 0, NxShapePairDeletedShape0);
        Collider* colliderB = ShapeCollider(stream, 1, NxShapePairDeletedShape1);
        while (stream.goNextPatch()) {
            const Vector3f normal = FromNx(stream.getPatchNormal());
            while (stream.goNextPoint())
                m_Points.push_back({colliderA, colliderB, FromNx(stream.getPoint()), normal});
        }
    }
    // With 5 points already listed and 3 added here, firstContact is 5 and contactCount is 3; a
    // stream without points gives a count of 0.
    record.contactCount = static_cast<uint32_t>(m_Points.size()) - record.firstContact;
    m_Records.push_back(record);
}
