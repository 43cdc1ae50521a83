/*
 * Gives a terrain its physics presence: BuildShape turns the heightmap of the referenced terrain
 * data into one height field shape and can add a static capsule actor for each usable tree.
 * BuildShape first runs ReleaseShape, so a rebuild starts from nothing. ReleaseShape also serves
 * the destructor and the message that the terrain data is going away. A pointer to the linked
 * heightmap is kept beside the asset reference, because the two can differ for a moment while the
 * asset is being swapped. Poses use the position alone.
 */
#include "Runtime/terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxActorDesc.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxShape.h"
#include "Platform/PhysicsKit/NxShapeDesc.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/terrain/ITerrainManager.h"
#include "Runtime/terrain/TerrainData.h"

namespace {

// Floor for capsule radius and height, so a tree scaled to zero still gives a capsule with
// positive dimensions.
constexpr float kTreeMinimumSize = 0.00001f;
// The samples carry the low 7 bits of the material index.
constexpr int kSampleMaterialBits = 7;
constexpr uint16_t kHoleMaterial = 1;
constexpr uint32_t kHeightFieldMeshFlags = 1;

// A receiver that is not a TerrainCollider, or is null, fails the cast and is ignored.
void HandleTerrainColliderChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    if (auto* collider = dynamic_cast<TerrainCollider*>(receiver))
        collider->OnTerrainChanged(payload.value.intValue);
}

// Inverts each component on its own, so no component may be zero.
Vector3f Inverse(const Vector3f& size) { return Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z); }

}  // namespace

TerrainCollider::TerrainCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

// The qualified call names this class's version explicitly. It has to run here, while m_TreeShapes
// and m_LinkedHeightmap still exist.
TerrainCollider::~TerrainCollider() { TerrainCollider::ReleaseShape(); }

ClassID TerrainCollider::GetClassID() const { return ClassIDs::TerrainCollider; }

// ---- Serialization ----

template <class TransferT>
void TerrainCollider::TransferFields(TransferT& transfer)
{
    // All four transfer kinds come through this one list after the Collider fields, so alignment,
    // order and names stay the same for reading, writing, remapping and the type tree.
    transfer.AlignTo4();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

void TerrainCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferFields(transfer);
}

void TerrainCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferFields(transfer);
}

void TerrainCollider::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Collider::TransferReferences(transfer);
    TransferFields(transfer);
}

void TerrainCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Shape ----

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    // Stored even when nothing is built now, since BuildShape resolves m_TerrainData afresh
    // whenever it next runs.
    m_TerrainData = data;
    // Only an enabled collider on an active game object holds a shape.
    BuildIfActive(nullptr);
}

void TerrainCollider::BuildShape(Rigidbody* ignore)
{
    // Comes before every early return, so missing data or a missing kit field leaves the collider
    // with no shape rather than the old one. It also keeps a rebuild from adding a second set of
    // tree actors.
    ReleaseShape();
    TerrainData* data = m_TerrainData.Resolve();
    ITerrainManager* terrains = TerrainManagerInterface();
    if (data == nullptr || terrains == nullptr)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    NxHeightField* field = terrains->GetPhysicsHeightField(heightmap);
    if (field == nullptr)
        return;
    const Vector3f size = terrains->GetHeightmapSize(heightmap);
    const Vector3f& scale = heightmap.GetScale();
    NxHeightFieldShapeDesc desc;
    desc.heightField = field;
    // A stored sample of kStoredFullHeight comes out as exactly scale.y; half of that gives
    // scale.y / 2.
    desc.heightScale = scale.y / Heightmap::kStoredFullHeight;
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    // The index is split between the samples and the shape. Index 300 has 300 >> 7 = 2 here and 44
    // in the samples' low bits, and 2 * 128 + 44 gives 300 again.
    desc.materialIndexHighBits =
        uint16_t(terrains->GetDefaultPhysicMaterialIndex(heightmap) >> kSampleMaterialBits);
    desc.holeMaterial = kHoleMaterial;
    desc.meshFlags = kHeightFieldMeshFlags;
    m_InverseTerrainSize = Inverse(size);
    AttachShape(desc, true, ignore);
    // Linked only if AttachShape really produced a shape, which keeps list membership and shape in
    // step.
    if (m_Shape != nullptr) {
        heightmap.LinkCollider(*this);
        // Remembered separately because SetTerrainData overwrites m_TerrainData before the old
        // shape is released; unlinking through the asset reference would then reach the wrong
        // heightmap.
        m_LinkedHeightmap = &heightmap;
    }
    if (m_CreateTreeColliders)
        CreateTreeColliders(*data);
}

// Bit 1 wins over bit 2: a mask of 3 gives group 2, a mask of 2 gives group 1 and a mask of 4
// gives group 0.
uint16_t TerrainCollider::StaticActorGroup() const
{
    const uint32_t mask = GetGameObject().GetMessageMask();
    return (mask & 1u) != 0 ? 2 : (mask & 2u) != 0 ? 1 : 0;
}

void TerrainCollider::CreateTreeColliders(TerrainData& data)
{
    NxScene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    const Vector3f origin = gameObject->GetTransform()->GetPosition();
    const Vector3f size = data.GetHeightmap().GetSize();
    NxCapsuleShapeDesc capsule;
    capsule.userData = this;
    capsule.materialIndex = uint16_t(GetMaterialIndex());
    NxActorDesc actorDesc;
    actorDesc.group = StaticActorGroup();
    // The descriptor holds a pointer to the one local capsule, so rewriting the capsule's fields
    // in the loop changes what the next createActor call reads.
    actorDesc.shapes.push_back(&capsule);
    const TreeDatabase& trees = data.GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    for (const TreeInstance& tree : trees.GetInstances()) {
        // An instance may name a prototype that does not exist: with three prototypes, indices -1
        // and 3 are both skipped.
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
            continue;
        GameObject* prefab = prototypes[size_t(tree.index)].prefab.Resolve();
        // The static cast relies on the query asking for exactly the CapsuleCollider class or one
        // derived from it.
        auto* source = prefab != nullptr
                           ? static_cast<CapsuleCollider*>(prefab->QueryComponentDerived(ClassIDs::CapsuleCollider))
                           : nullptr;
        if (source == nullptr)
            continue;
        const float width = std::fabs(tree.widthScale);
        capsule.radius = std::max(width * source->GetRadius(), kTreeMinimumSize);
        // The kit's capsule height leaves out the two round caps, so one diameter is taken off.
        // With radius 0.5, height 4, width scale 2 and height scale 1, the radius is 1 and the
        // height 4 - 2 = 2. A height scale of 0.25 would give 1 - 2 = -1, which the outer max
        // lifts to the floor.
        capsule.height = std::max(std::max(std::fabs(source->GetHeight() * tree.heightScale), kTreeMinimumSize) -
                                      2.0f * width * source->GetRadius(),
                                  kTreeMinimumSize);
        capsule.group = uint16_t(prefab->GetLayer());
        const Vector3f& centre = source->GetCenter();
        // Tree positions are fractions of the terrain size: 0.25 on a terrain 1000 wide lies 250
        // from the origin. The capsule's centre offset is scaled with the tree and added on top.
        const Vector3f position(origin.x + size.x * tree.position.x + centre.x * tree.widthScale,
                                origin.y + size.y * tree.position.y + centre.y * tree.heightScale,
                                origin.z + size.z * tree.position.z + centre.z * tree.widthScale);
        actorDesc.globalPose = ToNxPose(position, Quaternionf());
        NxActor* actor = scene->createActor(actorDesc);
        if (actor == nullptr || actor->getNbShapes() == 0) {
            ErrorString(kTreeColliderError, GetInstanceID());
            // Drops the capsules made for earlier trees as well; the height field shape is left in
            // place.
            ReleaseTreeActors();
            return;
        }
        m_TreeShapes.push_back(actor->getShapes()[0]);
    }
}

void TerrainCollider::ReleaseTreeActors()
{
    // Only shapes are stored, so each actor is reached through its shape and released by the scene
    // that owns it. That frees the shape too, which is why the list must be cleared straight
    // afterwards.
    for (NxShape* shape : m_TreeShapes) {
        NxActor& actor = shape->getActor();
        actor.getScene().releaseActor(actor);
    }
    m_TreeShapes.clear();
}

void TerrainCollider::LeaveHeightmapList()
{
    // With no link there is nothing to leave, so repeated releases do no harm here.
    if (m_LinkedHeightmap != nullptr)
        m_LinkedHeightmap->UnlinkCollider(*this);
    m_LinkedHeightmap = nullptr;
}

void TerrainCollider::ReleaseShape()
{
    Collider::ReleaseShape();
    ReleaseTreeActors();
    LeaveHeightmapList();
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    // Compares the whole value, not a bit, so the flag combined with others does nothing. The
    // terrain data's destructor sends it alone, while the heightmap still exists to be unlinked
    // from.
    if (flags == kTerrainDataDestroyed)
        ReleaseShape();
}

bool TerrainCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    Matrix4x4f world;
    // Uses the same position and identity rotation as SetStaticPose, so the terrain stays
    // axis-aligned relative to the world when posed against a body.
    world.ComposeTR(collider.GetPosition(), Quaternionf());
    return ComputeRelativePose(body, world, result);
}

void TerrainCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    if (m_Shape != nullptr)
        SetStaticPose();
}

void TerrainCollider::SetStaticPose()
{
    // Needs an existing shape; OnTransformChanged checks m_Shape before calling.
    m_Shape->setGlobalPose(ToNxPose(GetGameObject().GetTransform()->GetPosition(), Quaternionf()));
}

void DeclareTerrainColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::TerrainCollider, ClassIDs::Collider, "TerrainCollider", sizeof(TerrainCollider),
                           &ProduceObject<TerrainCollider>, false, ComponentCallbackTraitsOf<TerrainCollider>());
}

void InitializeTerrainColliderClass()
{
    // kPayloadInt has to agree with the intValue the handler reads and with the integer payload
    // TerrainData::NotifyUsers sends.
    RegisterMessageHandler(ClassIDs::TerrainCollider, kOnTerrainChanged, &HandleTerrainColliderChanged, kPayloadInt);
}
