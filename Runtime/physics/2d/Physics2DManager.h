#pragma once

#include <cstdint>

#include <sparsehash/dense_hash_set>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/ColliderPair2D.h"
#include "Runtime/physics/2d/RaycastHit2D.h"
#include "Runtime/physics/2d/Rigidbody2DList.h"
#include "Runtime/physics/IPhysics2D.h"

class Collider2D;
class Rigidbody2D;

// Steps the 2D world once per fixed step, writes the awake bodies' poses into
// their transforms (parents before children: bodies are kept in 64 lists by
// hierarchy depth, deeper than 63 sharing the last), interpolates or
// extrapolates the poses of interpolated bodies once per frame, and has the
// contact listener report each step's contacts. While it writes transforms
// the "OnTransformChanged" message is switched off for every 2D collider class
// in the message registry, and for Rigidbody2D too while no body has a parent
// (a body ignores its own writes). Walking and (un)registering bodies allocate
// nothing.
// Main thread only.
class Physics2DManager final : public IPhysics2D {
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    // Previous poses captured, world stepped, poses written back, contacts reported.
    void FixedUpdate() override;
    // Interpolated and extrapolated bodies moved to the frame's time.
    void Interpolate() override;
    ScriptObject* MakeScriptCollision2D(const ContactPair2D& pair, bool aSide) override;

    // Links the body at the front of the list of its depth (capped at 63).
    void RegisterBody(Rigidbody2D& body);
    // Unlinks both of its nodes.
    void UnregisterBody(Rigidbody2D& body);
    // Switches "OnTransformChanged" of every 2D collider class on or off.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled != 0; }

    // Contacts between the two colliders are not created (false for a null or
    // the same collider twice).
    bool IsPairIgnored(Collider2D* a, Collider2D* b) const;
    void IgnorePair(Collider2D* a, Collider2D* b);
    // Forgets every ignored pair holding the collider.
    void RemoveIgnoredPairs(Collider2D* collider);

    // Forwarded to the contact listener.
    void ColliderShapesDestroyed(Collider2D* collider, int32_t state);
    void ColliderDeactivated(Collider2D* collider);
    void BodyDestroyed(Rigidbody2D* body);

    // ---- queries (no manager state; nothing without a world) ----
    // Each filters colliders by the layer mask, an inclusive depth range (see
    // NormaliseDepthRange) and the settings' "m_RaycastsHitTriggers", and
    // reports what Raycast2DQuery or OverlapPointQuery2D finds. Rays run along
    // the normalised direction for `distance`, 100000 units when it is +inf
    // or when the end would not be finite.

    // The nearest `capacity` hits into `hits`; with distance +inf their
    // fractions are scaled to units along the ray (x 100000). Returns how
    // many were written; capacity 0 or less touches nothing.
    int Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits,
                int capacity, float distance, float minDepth, float maxDepth) const;
    // Every hit appended to `hits` (the fractions of the appended hits scaled
    // as above); returns the array's size.
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask,
                   LabeledArray<RaycastHit2D>& hits, float distance, float minDepth, float maxDepth) const;
    // The segment from start to end; hits appended, returns the array's size.
    int LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, LabeledArray<RaycastHit2D>& hits,
                    float minDepth, float maxDepth) const;
    // A 3D ray against colliders at their depths: each collider the ray's XY
    // shadow touches between the ray's start and end depths is hit where the
    // ray crosses its depth, if that point lies in the collider. The hits,
    // replacing the array's contents, come in the order the ray reaches them;
    // their distance and fraction are the ray parameter over `distance` (the
    // parameter itself when it is +inf). A ray that keeps its depth finds nothing.
    int GetRayIntersectionAll(const Ray& ray, int32_t layerMask, LabeledArray<RaycastHit2D>& hits,
                              float distance) const;
    // The first `capacity` of those into `hits`; returns how many.
    int GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D* hits, int capacity,
                           float distance) const;
    // The collider at the point with the lowest depth, or null.
    Collider2D* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth) const;
    // The colliders at the point, by depth ascending, replacing the array's
    // contents; returns their count.
    int OverlapPointAll(const Vector2f& point, int32_t layerMask, LabeledArray<Collider2D*>& colliders,
                        float minDepth, float maxDepth) const;

private:
    // Whether any body has a parent transform (a depth list past the first is in use).
    bool HasNestedBodies() const;
    void CapturePreviousPoses();
    void WriteBackPoses();
    void WriteBackBody(Rigidbody2D& body);
    void ReportContacts();

    google::dense_hash_set<ColliderPair2D, ColliderPair2DHash> m_IgnoredPairs;
    Rigidbody2DList m_DepthLists[kDepthListCount];
    Rigidbody2DList m_InterpolationList;
    LabeledArray<ClassID> m_ColliderClasses{LabelAllocator<ClassID>(MemoryLabel::Physics)};
    uint8_t m_TransformMessagesEnabled = 1;
    uint8_t m_ListsDirty = 1;
};
