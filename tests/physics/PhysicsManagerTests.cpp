/*
 * Runs the physics manager and the physic materials against a live physics kit and reads the
 * results back from the kit's SDK, scenes and materials. The fixture starts the object runtime,
 * runs the class start-up callbacks, then creates a manager and puts it in its slot. Tests of
 * stored settings fill a StoredPhysicsSettings, let the manager read its bytes and awake, and
 * compare the kit's values or the bytes written back. The material tests extend the same fixture
 * and free their materials before the manager goes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/ErrorStream.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/physics/PhysicsManager.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// The stored form of the physics settings.
struct StoredPhysicsSettings {
    float gravity[3] = {0.0f, -9.81f, 0.0f};
    float bounceThreshold = 2.0f;
    float sleepVelocity = 0.15f;
    float sleepAngularVelocity = 0.14f;
    float maxAngularVelocity = 7.0f;
    float minPenetration = 0.01f;
    int32_t solverIterations = 6;
    bool raycastsHitTriggers = true;
    // One word for each of the 32 layers, one bit for each layer it may meet; all bits set lets
    // every pair collide.
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    // Lays the stream out by hand, without the engine's transfer code, so that comparing it with
    // Written() is an independent check of the format. The values must be appended in the order
    // that the type tree test lists them.
    LabeledArray<uint8_t> Bytes() const
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        auto raw = [&](const void* value, size_t size) {
            const auto* p = static_cast<const uint8_t*>(value);
            bytes.insert(bytes.end(), p, p + size);
        };
        raw(gravity, sizeof(gravity));
        // The default material reference takes eight bytes; two zeros mean that no material is
        // set.
        const int32_t noReference[2] = {0, 0};
        raw(noReference, sizeof(noReference));
        for (float value : {bounceThreshold, sleepVelocity, sleepAngularVelocity, maxAngularVelocity, minPenetration})
            raw(&value, 4);
        raw(&solverIterations, 4);
        bytes.push_back(raycastsHitTriggers ? 1 : 0);
        // The bool carries the align-after flag. Before it lie 12 bytes of gravity, 8 of
        // reference, 20 of floats and 4 of iterations; with its own byte that makes 45, and three
        // zeros bring the matrix count to offset 48.
        bytes.insert(bytes.end(), 3, 0);
        const uint32_t count = static_cast<uint32_t>(matrix.size());
        raw(&count, 4);
        raw(matrix.data(), matrix.size() * 4);
        return bytes;
    }
};

// The engine's start-up of the physics module, and the manager in its slot.
class PhysicsManagerTest : public ::testing::Test {
protected:
    // The callbacks come before the manager because they create the SDK and scenes that its awake
    // writes into. Setting the slot is what lets engine code find this manager.
    void SetUp() override
    {
        StartObjectRuntime();
        CallClassInitCallbacks();
        ASSERT_NE(GetPhysicsSDK(), nullptr);
        manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(ClassIDs::PhysicsManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ASSERT_NE(manager, nullptr);
        SetManagerSlot(kPhysicsManagerSlot, manager);
    }
    // Destroys the manager while the SDK still exists, since the cleanup callbacks release the
    // kit.
    void TearDown() override
    {
        DestroyObjectAndFree(manager);
        CallClassCleanupCallbacks();
    }

    // Follows the order of a real load, reading first and awaking second, so a check after it sees
    // the effect of both steps. It can be called again on the same manager with other settings.
    void Load(const StoredPhysicsSettings& stored)
    {
        ReadObjectFromBytes(*manager, stored.Bytes(), kSerializedFileData);
        manager->OnAwake(0);
    }
    std::vector<uint8_t> Written()
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(*manager, bytes, kSerializedFileData);
        return {bytes.begin(), bytes.end()};
    }
    // Gives the expected bytes the same type as Written(), so that the two can be compared
    // directly.
    static std::vector<uint8_t> Plain(const StoredPhysicsSettings& stored)
    {
        const LabeledArray<uint8_t> bytes = stored.Bytes();
        return {bytes.begin(), bytes.end()};
    }
    // Reads a material of the active scene. The index must belong to a living kit material,
    // because the pointer is used at once and a released index yields null.
    static NxMaterialDesc Material(uint16_t index)
    {
        NxMaterialDesc desc;
        GetPhysicsScene()->getMaterialFromIndex(index)->saveToDesc(desc);
        return desc;
    }

    PhysicsManager* manager = nullptr;
};

// The test loads no settings and runs no awake itself, so the values come from the start-up
// callbacks and the manager's construction.
TEST_F(PhysicsManagerTest, StartUpCreatesTheSDKAndBothScenesWithTheirFixedSetUp)
{
    NxPhysicsSDK& sdk = *GetPhysicsSDK();
    const NxPhysicsSDKDesc& words = sdk.getDesc();
    EXPECT_EQ(words.pageSize, 0x10000u);
    EXPECT_EQ(words.pageMax, 256u);
    EXPECT_EQ(words.convexMax, 2048u);
    EXPECT_EQ(words.threadMask, 0u);
    EXPECT_EQ(words.flags, 0x80000000u);
    EXPECT_EQ(words.heapSize, 128u);
    EXPECT_EQ(words.meshCacheSize, -1);
    EXPECT_EQ(sdk.getParameter(98), 0.0f);
    EXPECT_EQ(NxCookingOutputStream(), &GetErrorStream());
    EXPECT_FLOAT_EQ(sdk.getParameter(NxSkinWidth), 0.01f);
    EXPECT_EQ(sdk.getParameter(8), 1.0f);
    EXPECT_FLOAT_EQ(sdk.getParameter(73), 0.01f);

    NxSceneDesc inactive;
    GetInactiveScene()->saveToDesc(inactive);
    EXPECT_EQ(inactive.gravity, (NxVec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(inactive.maxTimestep, 1.0f / 60.0f);
    EXPECT_EQ(inactive.maxIter, 8u);
    EXPECT_EQ(inactive.timeStepMethod, NxTimestepFixed);
    EXPECT_EQ(inactive.flags, 0x40u);
    EXPECT_EQ(inactive.subdivisionLevel, 5u);
    EXPECT_EQ(inactive.staticStructure, 4);
    EXPECT_EQ(inactive.dynamicTreeRebuildRateHint, 100u);
    EXPECT_EQ(inactive.reservedFloat, -0.2f);
    EXPECT_EQ(inactive.reservedCount, 32u);

    // Unlike the inactive scene, which advances in fixed steps of 1/60, the active scene has a
    // variable time step with a maximum of 1.
    NxScene& scene = *GetPhysicsScene();
    EXPECT_EQ(scene.getGravity(), (NxVec3{0, -9.81f, 0}));
    float maxTimestep = 0;
    uint32_t maxIter = 0;
    int method = 0;
    scene.getTiming(maxTimestep, maxIter, method);
    EXPECT_EQ(maxTimestep, 1.0f);
    EXPECT_EQ(maxIter, 8u);
    EXPECT_EQ(method, NxTimestepVariable);
    // The higher group of a pair decides its flags: 0 for 0/0, 6 when the higher group is 1, 14
    // when it is 2. So (1, 0) gives 6 and (1, 2) gives 14. The loops ask for both orders of each
    // pair, which also proves the table symmetric.
    const uint32_t pairs[3][3] = {{0, 6, 14}, {6, 6, 14}, {14, 14, 14}};
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            EXPECT_EQ(scene.getActorGroupPairFlags(i, j), pairs[i][j]) << i << " " << j;

    // Start-up takes indices 0 to 2, which is why the first material that a later test awakes gets
    // index 3.
    ASSERT_EQ(scene.getNbMaterials(), 3u);
    for (uint16_t index : {1, 2}) {
        const NxMaterialDesc desc = Material(index);
        EXPECT_EQ(desc.dynamicFriction, 0.0f);
        EXPECT_EQ(desc.staticFriction, 0.0f);
        EXPECT_EQ(desc.restitution, 0.0f);
        EXPECT_EQ(desc.dirOfAnisotropy, (NxVec3{1, 0, 0}));
        EXPECT_EQ(desc.flags, index == 2 ? 0x10u : 0u);
    }
    // Without a default material, material 0 rubs at 0.6 and does not bounce.
    const NxMaterialDesc zero = Material(0);
    EXPECT_FLOAT_EQ(zero.dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(zero.staticFriction, 0.6f);
    EXPECT_EQ(zero.restitution, 0.0f);
    EXPECT_EQ(zero.flags, 0u);
}

TEST_F(PhysicsManagerTest, SettingsLoadIntoTheKitAndWriteBackAsStored)
{
    StoredPhysicsSettings stored;
    stored.gravity[1] = -20.0f;
    stored.bounceThreshold = 3.5f;
    stored.sleepVelocity = 0.25f;
    stored.sleepAngularVelocity = 0.5f;
    stored.maxAngularVelocity = 12.0f;
    stored.minPenetration = 0.02f;
    stored.solverIterations = 9;
    stored.raycastsHitTriggers = false;
    stored.matrix[3] = 0xFFFFFFDFu;  // bit 5 clear
    Load(stored);
    NxPhysicsSDK& sdk = *GetPhysicsSDK();
    // The kit keeps the bounce threshold negated and the sleep speeds squared: 3.5 becomes -3.5,
    // 0.25 becomes 0.0625 and 0.5 becomes 0.25. These numbers are exact in binary, so no tolerance
    // is needed.
    EXPECT_EQ(sdk.getParameter(NxBounceThreshold), -3.5f);
    EXPECT_EQ(sdk.getParameter(NxDefaultSleepLinearVelocitySq), 0.0625f);
    EXPECT_EQ(sdk.getParameter(NxDefaultSleepAngularVelocitySq), 0.25f);
    EXPECT_EQ(sdk.getParameter(NxMaxAngularVelocity), 12.0f);
    EXPECT_EQ(sdk.getParameter(NxSkinWidth), 0.02f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 9);
    EXPECT_FALSE(manager->GetRaycastsHitTriggers());
    EXPECT_EQ(GetPhysicsScene()->getGravity(), (NxVec3{0, -20.0f, 0}));
    // Word 3 has bit 5 clear while word 5 still has bit 3 set. Both must come back as stored,
    // although the kit answers for the pair 3/5 the same way in either order.
    EXPECT_EQ(Written(), Plain(stored));
}

TEST_F(PhysicsManagerTest, DefaultSpeedsRoundTripThroughTheKitsSquares)
{
    StoredPhysicsSettings stored;
    Load(stored);
    EXPECT_EQ(GetPhysicsSDK()->getParameter(NxBounceThreshold), -2.0f);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(NxDefaultSleepLinearVelocitySq), 0.0225f);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(NxDefaultSleepAngularVelocitySq), 0.0196f);
    // Neither 0.15 and 0.14 nor their squares are exact in binary. A byte comparison therefore
    // passes only if the written speeds are the very floats that were loaded, not merely close to
    // them.
    EXPECT_EQ(Written(), Plain(stored));
}

TEST_F(PhysicsManagerTest, SolverIterationsAreKeptBetweenOneAndAHundred)
{
    // Values below the range rise to 1 and values above it fall to 100, while both limits are kept
    // as they are. The cases share one manager, so each load has to replace the count left by the
    // one before.
    const struct {
        int32_t stored, kept;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {100, 100}, {250, 100}};
    for (const auto& c : cases) {
        StoredPhysicsSettings stored;
        stored.solverIterations = c.stored;
        Load(stored);
        EXPECT_EQ(manager->GetSolverIterationCount(), c.kept) << c.stored;
    }
}

TEST_F(PhysicsManagerTest, TheLayerMatrixIsReadAboveTheDiagonalOnly)
{
    StoredPhysicsSettings stored;
    // For a pair i and j with i no greater than j, word i, bit j decides. Clearing bit 5 of word 3
    // therefore switches 3/5 off in both orders, even though the next line sets bit 3 of word 5.
    stored.matrix[3] &= ~(1u << 5);
    stored.matrix[5] |= 1u << 3;
    stored.matrix[7] &= ~(1u << 2);  // below the diagonal: not read
    // The diagonal counts too. For the last word, bit 31 is the only bit on or above it.
    stored.matrix[31] &= ~(1u << 31);
    Load(stored);
    NxScene& scene = *GetPhysicsScene();
    EXPECT_FALSE(scene.getGroupCollisionFlag(3, 5));
    EXPECT_FALSE(scene.getGroupCollisionFlag(5, 3));
    EXPECT_TRUE(scene.getGroupCollisionFlag(2, 7));
    EXPECT_FALSE(scene.getGroupCollisionFlag(31, 31));
    EXPECT_TRUE(scene.getGroupCollisionFlag(3, 3)) << "the matrix overrides the start-up's 3/3 rule";
}

TEST_F(PhysicsManagerTest, AShortMatrixIsPaddedAndALongOneKept)
{
    StoredPhysicsSettings stored;
    // Word 0 has only bit 0 clear, which stops layer 0 from meeting itself. The thirty words that
    // are absent get padded on load, and the pair 20/30, which falls in the padding, still
    // collides.
    stored.matrix = {0xFFFFFFFEu, 0xFFFFFFFFu};
    Load(stored);
    ASSERT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_FALSE(GetPhysicsScene()->getGroupCollisionFlag(0, 0));
    EXPECT_TRUE(GetPhysicsScene()->getGroupCollisionFlag(20, 30));

    // Two words more than there are layers. The odd value in word 33 would be lost if the manager
    // cut the matrix to 32 words or refilled it, so the byte comparison shows that the surplus is
    // kept.
    stored.matrix = std::vector<uint32_t>(34, 0xFFFFFFFFu);
    stored.matrix[33] = 0x1234u;
    Load(stored);
    EXPECT_EQ(Written(), Plain(stored));
}

TEST_F(PhysicsManagerTest, TypeTreeDescribesTheStoredLayout)
{
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    EXPECT_EQ(tree.m_Type, "PhysicsManager");
    // The order is part of the check, as the loop walks the tree's children in step with this
    // table. The align flag on the bool accounts for the three zero bytes in Bytes().
    const struct {
        const char* name;
        const char* type;
        int32_t metaFlags;
    } fields[] = {
        {"m_Gravity", "Vector3f", 0x200800},
        {"m_DefaultMaterial", "PPtr<PhysicMaterial>", 0x800},
        {"m_BounceThreshold", "float", 0},
        {"m_SleepVelocity", "float", 0},
        {"m_SleepAngularVelocity", "float", 0},
        {"m_MaxAngularVelocity", "float", 0},
        {"m_MinPenetrationForPenalty", "float", 0},
        {"m_SolverIterationCount", "int", 0},
        {"m_RaycastsHitTriggers", "bool", kMetaAlignAfter},
        {"m_LayerCollisionMatrix", "vector", 0},
    };
    // Must stop the test on a mismatch, because the loop below moves the iterator once per table
    // row and would run past the end of a shorter tree.
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    auto child = tree.m_Children.begin();
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(child->m_Name, field.name);
        EXPECT_EQ(child->m_Type, field.type);
        EXPECT_EQ(child->m_MetaFlag, field.metaFlags);
        ++child;
    }
    // The path leads to the element type below the vector's inner array node, which the list of
    // direct children above does not reach.
    const TypeTree* words = FindTypeTreeChild(tree, "m_LayerCollisionMatrix.Array.data");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->m_Type, "unsigned int");
    const TypeTree* material = FindTypeTreeChild(tree, "m_DefaultMaterial.m_FileID");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_Type, "int");
}

TEST_F(PhysicsManagerTest, ResetRestoresDefaultsButKeepsTheMatrixWords)
{
    StoredPhysicsSettings stored;
    stored.gravity[0] = 5.0f;
    stored.solverIterations = 20;
    stored.minPenetration = 0.5f;
    // Loading pads these two words to 32, so the size checked after Reset() is the padded one.
    stored.matrix = {0x1u, 0x2u};
    Load(stored);
    manager->Reset();
    EXPECT_EQ(manager->GetGravity().x, 0.0f);
    EXPECT_EQ(manager->GetGravity().y, -9.81f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    // No awake follows Reset(), so the reset itself must reach the kit, taking the skin width from
    // 0.5 back to 0.01.
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(NxSkinWidth), 0.01f);
    ASSERT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    // Still the loaded word; a matrix put back to its default would have all bits set here.
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[1], 0x2u);
}

TEST_F(PhysicsManagerTest, AnUnloadLeavingABodyKeepsTheSceneAndOneLeavingNothingRecreatesIt)
{
    NxScene* scene = GetPhysicsScene();
    NxBoxShapeDesc shape;
    NxBodyDesc body;
    body.mass = 1.0f;
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&shape);
    // A single actor with a body is enough to make the unload hook leave the scene alone. It has
    // to be released below before the second unload can recreate the scene.
    NxActor* persistent = scene->createActor(desc);
    GetEngineHookLists()[kHookLevelUnloaded].Invoke();
    EXPECT_EQ(GetPhysicsScene(), scene);
    scene->releaseActor(*persistent);

    auto* material = static_cast<PhysicMaterial*>(
        Object::CreateByClassID(ClassIDs::PhysicMaterial, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    material->Reset();
    material->SetName("Ice");
    material->dynamicFriction = 0.05f;
    material->OnAwake(0);
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    StoredPhysicsSettings stored;
    // Gravity and matrix differ from their defaults, so the new scene can only show these values
    // if the manager's settings are applied to it again.
    stored.gravity[1] = -3.0f;
    stored.matrix[4] = 0;
    Load(stored);
    NxScene* inactive = GetInactiveScene();

    GetEngineHookLists()[kHookLevelUnloaded].Invoke();
    // Comparing this pointer with the old scene's would prove nothing, since a new scene may be
    // given the freed address. The checks below look at the contents instead.
    NxScene* fresh = GetPhysicsScene();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetInactiveScene(), inactive);
    EXPECT_EQ(GetPhysicsSDK()->getNbScenes(), 2u);
    EXPECT_EQ(fresh->getGravity(), (NxVec3{0, -3.0f, 0}));
    EXPECT_FALSE(fresh->getGroupCollisionFlag(4, 9));
    ASSERT_NE(material->GetKitMaterial(), nullptr);
    // A kit material belongs to one scene, so the asset needs a new one made in the new scene,
    // with its own friction of 0.05.
    EXPECT_EQ(&material->GetKitMaterial()->getScene(), fresh);
    EXPECT_EQ(material->GetKitMaterial()->getDynamicFriction(), 0.05f);
    // The new scene numbers its materials afresh: three from start-up, then this one at 3.
    EXPECT_EQ(material->GetKitMaterialIndex(), 3);
    EXPECT_FLOAT_EQ(Material(0).dynamicFriction, 0.6f);
    DestroyObjectAndFree(material);
}

TEST_F(PhysicsManagerTest, ClothSceneSlotsFollowTheProcessorCount)
{
    // One processor gives one slot, and more give four each up to 32: 3 processors make 12, 8 make
    // 32, and 16 would make 64 but stop at 32.
    const struct {
        int processors;
        size_t slots;
    } cases[] = {{1, 1}, {2, 8}, {3, 12}, {8, 32}, {16, 32}};
    for (const auto& c : cases) {
        SetCPUCountOverride(c.processors);
        // The slot count is worked out again when the scene is recreated, which this call does
        // because the fixture's scene holds no bodies.
        PhysicsManager::ResetSceneIfEmpty();
        EXPECT_EQ(GetClothScenes().size(), c.slots) << c.processors;
        // The slots are only room for cloth scenes; none is created yet, so each must be null.
        for (NxScene* slot : GetClothScenes())
            EXPECT_EQ(slot, nullptr);
    }
    // The override is not part of the fixture, so it would otherwise carry over into later tests
    // of the same process.
    SetCPUCountOverride(0);
}

TEST_F(PhysicsManagerTest, ConstructionCollectsTheConcreteColliderClasses)
{
    const std::vector<ClassID>& colliders = manager->GetColliderClassIDs();
    // Looks for members rather than an exact list, so adding another collider class does not break
    // the test.
    for (ClassID id : {ClassIDs::BoxCollider, ClassIDs::CapsuleCollider, ClassIDs::MeshCollider, ClassIDs::SphereCollider})
        EXPECT_NE(std::find(colliders.begin(), colliders.end(), id), colliders.end()) << id;
    EXPECT_EQ(std::find(colliders.begin(), colliders.end(), ClassIDs::Collider), colliders.end());
}

// A material the kit holds, through its awake.
class PhysicMaterialTest : public PhysicsManagerTest {
protected:
    // Leaves the awake to the caller, so that fields can be changed before the kit sees them.
    // TearDown() frees every material made here, and a test must not destroy one itself.
    PhysicMaterial* Make()
    {
        auto* material = static_cast<PhysicMaterial*>(Object::CreateByClassID(
            ClassIDs::PhysicMaterial, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        material->Reset();
        made.push_back(material);
        return material;
    }
    // Frees the materials while the manager and the kit still exist, then lets the base fixture
    // take those down.
    void TearDown() override
    {
        for (PhysicMaterial* material : made)
            DestroyObjectAndFree(material);
        PhysicsManagerTest::TearDown();
    }
    std::vector<PhysicMaterial*> made;
};

TEST_F(PhysicMaterialTest, BouncinessIsClampedAndAnisotropyNeedsALength)
{
    // The first direction is about 0.07 long, which is too short: the flag stays off and the kit
    // gets a zero direction. A length of 0.1 is enough, and longer or shorter directions that pass
    // are scaled to length 1, as (0, 0, 2) becomes (0, 0, 1). Bounciness 1.5 is cut to 1 and -0.2
    // is raised to 0.
    const struct {
        float bounciness;
        Vector3f direction;
        float restitution;
        bool anisotropic;
        NxVec3 kitDirection;
    } cases[] = {
        {1.5f, Vector3f(0, 0.05f, 0.05f), 1.0f, false, {0, 0, 0}},
        {-0.2f, Vector3f(0, 0, 2), 0.0f, true, {0, 0, 1}},
        {0.5f, Vector3f(0, 0.1f, 0), 0.5f, true, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        PhysicMaterial* material = Make();
        material->bounciness = c.bounciness;
        material->frictionDirection2 = c.direction;
        material->frictionCombine = 3;
        material->OnAwake(0);
        ASSERT_NE(material->GetKitMaterial(), nullptr);
        NxMaterialDesc desc;
        material->GetKitMaterial()->saveToDesc(desc);
        EXPECT_EQ(desc.restitution, c.restitution);
        EXPECT_EQ((desc.flags & NxMaterialAnisotropic) != 0, c.anisotropic);
        EXPECT_EQ(desc.dirOfAnisotropy, c.kitDirection);
        EXPECT_EQ(desc.frictionCombineMode, 3);
        EXPECT_FLOAT_EQ(desc.dynamicFriction, 0.4f);
    }
    EXPECT_FLOAT_EQ(Material(0).dynamicFriction, 0.6f) << "no material here is the default";
}

TEST_F(PhysicMaterialTest, AwakesUpdateTheKitMaterialInPlaceAndOnlyTheDefaultTouchesMaterialZero)
{
    PhysicMaterial* other = Make();
    other->OnAwake(0);
    PhysicMaterial* rubber = Make();
    rubber->dynamicFriction = 0.9f;
    rubber->bounciness = 0.8f;
    rubber->OnAwake(0);
    const int32_t index = rubber->GetKitMaterialIndex();
    // Start-up holds 0 to 2 and the first awake above took 3.
    EXPECT_EQ(index, 4);
    manager->SetDefaultMaterial(PPtr<PhysicMaterial>(rubber));
    manager->OnAwake(0);
    EXPECT_FLOAT_EQ(Material(0).dynamicFriction, 0.9f);
    EXPECT_FLOAT_EQ(Material(0).restitution, 0.8f);

    rubber->dynamicFriction = 1.2f;
    // The awake of the default material has two targets: its own kit material, which keeps its
    // index, and material 0, which follows it.
    rubber->OnAwake(0);
    EXPECT_EQ(rubber->GetKitMaterialIndex(), index);
    EXPECT_FLOAT_EQ(Material(index).dynamicFriction, 1.2f);
    EXPECT_FLOAT_EQ(Material(0).dynamicFriction, 1.2f);
    other->staticFriction = 2.0f;
    other->OnAwake(0);
    // Material 0 still has the static friction of the default material, 0.4. A value of 2.0 would
    // mean that an awake of any material overwrites it.
    EXPECT_FLOAT_EQ(Material(0).staticFriction, 0.4f);

    rubber->ReleaseKitMaterial();
    EXPECT_EQ(rubber->GetKitMaterial(), nullptr);
    // The index outlives the kit material, so only GetKitMaterial() tells whether one exists.
    EXPECT_EQ(rubber->GetKitMaterialIndex(), index);
    EXPECT_EQ(GetPhysicsScene()->getMaterialFromIndex(static_cast<uint16_t>(index)), nullptr);
}

TEST_F(PhysicMaterialTest, StreamHoldsTheFieldsInOrder)
{
    PhysicMaterial* material = Make();
    material->SetName("Mud");
    material->dynamicFriction = 0.7f;
    material->frictionDirection2 = Vector3f(1, 2, 3);
    material->bounceCombine = 2;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*material, bytes, kSerializedFileData);
    // Strings are stored as a four-byte length, the letters and zeros up to a multiple of four:
    // "Mud" takes 4 + 3 + 1 = 8 bytes.
    const uint32_t nameLength = 3;
    std::vector<uint8_t> expected;
    auto raw = [&](const void* value, size_t size) {
        const auto* p = static_cast<const uint8_t*>(value);
        expected.insert(expected.end(), p, p + size);
    };
    raw(&nameLength, 4);
    raw("Mud", 3);
    expected.push_back(0);
    const float floats1[] = {0.7f, 0.4f, 0.0f};
    raw(floats1, sizeof(floats1));
    // Only the bounce combine was changed, so the 2 in second place shows that the friction
    // combine is stored before it.
    const int32_t combines[] = {0, 2};
    raw(combines, sizeof(combines));
    const float floats2[] = {1, 2, 3, 0, 0};
    raw(floats2, sizeof(floats2));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    TypeTree tree;
    BuildTypeTree(*material, tree, 0);
    EXPECT_EQ(tree.m_Type, "PhysicMaterial");
    ASSERT_NE(FindTypeTreeChild(tree, "bounciness"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(tree, "bounciness")->m_MetaFlag, 0x800);
    EXPECT_EQ(FindTypeTreeChild(tree, "frictionDirection2")->m_Type, "Vector3f");
}

}  // namespace
