#pragma once

#include <sparsehash/dense_hash_map>

#include <box2d/b2_world_callbacks.h>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/physics/2d/ColliderPair2D.h"
#include "Runtime/physics/2d/ContactPair2D.h"

// The contact listener of the 2D world. During a step it keeps one record per
// touching pair of colliders (not per fixture pair); after the step
// ReportContacts turns the records into enter, stay and exit messages
// ("OnCollisionEnter2D" ... "OnTriggerExit2D") to the game objects involved.
// Rebuilding a collider's shapes while it keeps touching produces neither an
// exit nor a new enter. The table and the report list keep their memory from
// step to step. Main thread only.
class CollisionListener2D : public b2ContactListener {
public:
    using PairTable = google::dense_hash_map<ColliderPair2D, ContactPair2D, ColliderPair2DHash>;

    CollisionListener2D();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Before a collider's fixtures go: its live pairs take `state` (0 or 4) and
    // its queued reports are voided.
    void ColliderShapesDestroyed(Collider2D* collider, int32_t state);
    // Erases the collider's pairs without an exit; voids its queued reports.
    void ColliderDeactivated(Collider2D* collider);
    // The same for the pairs and reports naming the body.
    void BodyDestroyed(Rigidbody2D* body);
    // After the step: the records become reports, and the reports are sent.
    void ReportContacts();

    // The records, their contact geometry computed first where it is still due.
    const PairTable& GetPairs();

private:
    void QueueReports();
    void SendReport(ContactPair2D& record);
    void VoidReportsNaming(const Collider2D* collider, const Rigidbody2D* body);

    PairTable m_Pairs;
    LabeledArray<ContactPair2D> m_Reports{LabelAllocator<ContactPair2D>(MemoryLabel::DynamicArray)};
};
