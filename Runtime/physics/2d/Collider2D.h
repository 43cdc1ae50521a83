#pragma once

#include <cstdint>
#include <cstring>

#include <box2d/b2_fixture.h>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/2d/PhysicsMaterial2D.h"
#include "Runtime/scene/Behaviour.h"

class b2Body;
class b2Shape;
class Rigidbody2D;

// What the 2D queries filter on, carried by each fixture of a collider so that
// a query reads it from the fixture Box2D has just visited instead of from the
// collider: the collider's query layer and depth, and whether the collider has
// several fixtures. It lives in the fixture's filter words, which Box2D reads
// only through the world's contact filter, and ContactFilter2D reads none of
// them: the depth's bits in the category and mask bits, the layer and the
// several-fixtures flag in the group index.
struct FixtureQueryKey {
    uint32_t layer = 0;
    float depth = 0.0f;
    bool severalShapes = false;

    static FixtureQueryKey Of(const b2Fixture* fixture);
    b2Filter ToFilter() const;
};

// Base of the 2D colliders (ClassID 53, abstract). A collider turns its
// outline into Box2D shapes and owns the fixtures carrying them. The
// fixtures sit on the body of the Rigidbody2D of its own game object, else of
// the nearest ancestor with one, else on the module's static ground body; the
// outline is mapped into that body's space (GetBodyAndShapeMatrix). Every
// fixture's user data is its collider. The fixtures exist only while the
// collider is enabled, its game object active and the last build succeeded;
// moves, turns and scalings of the transform by anything but 2D physics
// rebuild them, keeping touching contacts alive (pending exit).
//
// Serialized after the Behaviour fields: "m_Material"
// (PPtr<PhysicsMaterial2D>), "m_IsTrigger" (bool), alignment.
class Collider2D : public Behaviour {
public:
    enum ShapeBuildStatus : int32_t { kShapeBuilt = 0, kShapeNotBuilt = 1, kShapePiecesLost = 2 };

    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    // A collider is deactivated before it goes; one that still has fixtures
    // (destroyed without that) takes them out of the world first.
    ~Collider2D() override;

    void OnAwake(int32_t mode) override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Deactivate(int32_t mode) override;
    // Creates the fixtures when there are none.
    void AddToManager() override;
    // Destroys the fixtures without pending exits.
    void RemoveFromManager() override;

    // Builds the shapes in the space of the chosen body (skipping `excluded`)
    // and hands them to CreateFixtures, or sets status 1 and builds nothing.
    virtual void Create(const Rigidbody2D* excluded) = 0;

    // The class's initialise callback: "OnTransformChanged" and "OnLayersChanged".
    static void InitializeClass();

    // The body the fixtures go to and the matrix from the collider's local
    // space to that body's space.
    b2Body* GetBodyAndShapeMatrix(const Rigidbody2D* excluded, Matrix4x4f& shapeMatrix);
    // Material, density 1, user data and sensor flag into the definition,
    // then one fixture per shape of `shapes` (or one of the definition's own
    // shape when there is no list). Nothing unless enabled and active.
    void CreateFixtures(b2FixtureDef& definition, b2Body* body, const b2Shape* const* shapes = nullptr,
                        int shapeCount = 0);
    // Destroys the fixtures; `pendingExit` keeps touching pairs as exits-to-be.
    void DestroyFixtures(bool pendingExit);
    // Destroys and (when enabled and active) creates the fixtures again.
    void Recreate(bool pendingExit, const Rigidbody2D* excluded);

    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material) { m_Material = material; }
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    // The Rigidbody2D whose body holds the fixtures; null without fixtures or on a static body.
    Rigidbody2D* GetAttachedRigidbody() const;
    bool OverlapPoint(float x, float y);
    ShapeBuildStatus GetShapeBuildStatus() const { return m_ShapeBuildStatus; }
    const LabeledArray<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    // What the 2D queries filter on, taken when the fixtures are built and
    // when the layer changes: the game object's layer and the world z of the
    // transform (2D physics moves and turns keep it; any other change of the
    // transform rebuilds the fixtures).
    uint32_t GetQueryLayer() const { return m_QueryLayer; }
    float GetQueryDepth() const { return m_QueryDepth; }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void OnLayersChanged();

protected:
    void SetShapeBuildStatus(ShapeBuildStatus status) { m_ShapeBuildStatus = status; }
    bool IsActiveInHierarchy() const;
    // The skin radius of polygon and edge shapes.
    static float SkinRadius();

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void ApplySurface(b2FixtureDef& definition) const;
    void TakeQueryLayerAndDepth();
    // The fixtures' query keys from the query layer, depth and fixture count.
    FixtureQueryKey QueryKey(size_t fixtureCount) const;
    void StampQueryKeys();

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    ShapeBuildStatus m_ShapeBuildStatus = kShapeBuilt;
    LabeledArray<b2Fixture*> m_Fixtures{LabelAllocator<b2Fixture*>(MemoryLabel::DynamicArray)};
    uint32_t m_QueryLayer = 0;
    float m_QueryDepth = 0.0f;
};

// Register callback: ("Collider2D", 53, base Behaviour, abstract).
void DeclareCollider2DClass();
// The collider that made the fixture.
inline Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

inline FixtureQueryKey FixtureQueryKey::Of(const b2Fixture* fixture)
{
    const b2Filter& filter = fixture->GetFilterData();
    FixtureQueryKey key;
    const uint32_t depthBits = static_cast<uint32_t>(filter.categoryBits) | (static_cast<uint32_t>(filter.maskBits) << 16);
    std::memcpy(&key.depth, &depthBits, sizeof(key.depth));
    const auto group = static_cast<uint16_t>(filter.groupIndex);
    key.layer = group & 31u;
    key.severalShapes = (group & 32u) != 0;
    return key;
}

inline b2Filter FixtureQueryKey::ToFilter() const
{
    uint32_t depthBits;
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    b2Filter filter;
    filter.categoryBits = static_cast<uint16_t>(depthBits & 0xFFFFu);
    filter.maskBits = static_cast<uint16_t>(depthBits >> 16);
    filter.groupIndex = static_cast<int16_t>((layer & 31u) | (severalShapes ? 32u : 0u));
    return filter;
}
