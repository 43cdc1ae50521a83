/*
 * Owns the process's kit objects (the SDK, the main and inactive scenes, the cloth scenes) and the
 * manager whose settings drive them. InitializeModule builds the SDK and scenes and hooks the
 * manager's steps into the player loop; the rest of the code tolerates a missing SDK or scene by
 * doing nothing. Settings live partly in manager fields, which OnAwake pushes to the scene, and
 * partly in the SDK itself, which TransferFields reads and writes directly. When a level unload
 * leaves the main scene empty, ResetSceneIfEmpty replaces it and restores materials, reports and
 * settings. Cloth runs apart, in scenes that are made on demand, stepped as jobs and released once
 * empty.
 */
#include "Runtime/physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/CharacterController.h"
#include "Runtime/physics/ErrorStream.h"
#include "Runtime/physics/NovodexAllocator.h"
#include "Runtime/physics/PhysXRaycast.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsModule.h"
#include "Runtime/physics/cloth/SkinnedCloth.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"

namespace {

// The kit handles of the process, set up by the module start-up.
struct PhysicsKitHandles {
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxScene* inactiveScene = nullptr;
    std::vector<NxScene*> clothScenes;
};

// Built at the first call, so its readiness does not depend on the order in which static objects
// are initialized.
PhysicsKitHandles& Kit()
{
    static PhysicsKitHandles s_Kit;
    return s_Kit;
}

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int32_t kMinSolverIterations = 1;
constexpr int32_t kMaxSolverIterations = 100;
constexpr float kDefaultSkinWidth = 0.01f;
constexpr int32_t kSettingMetaFlags = 0x800;
constexpr int32_t kGravityMetaFlags = 0x800 | 0x200000;
// Kit parameters the manager sets without a serialized field.
constexpr int kParameterEight = 8;
constexpr int kParameterSeventyThree = 73;
constexpr int kParameterNinetyEight = 98;
constexpr uint32_t kMaxClothScenes = 32;

// The scene descriptor both scenes are made from.
NxSceneDesc MakeSceneDesc()
{
    NxSceneDesc desc;
    // The inactive scene keeps this zero gravity and fixed stepping; CreateScenes overrides both
    // for the main scene, and ChooseClothScene does so for cloth.
    desc.gravity = {0.0f, 0.0f, 0.0f};
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIter = 8;
    desc.timeStepMethod = NxTimestepFixed;
    desc.maxBounds = nullptr;
    desc.simType = 0;
    desc.groundPlane = false;
    desc.boundsPlanes = false;
    desc.flags = 0x40;
    desc.simThreadStackSize = desc.workerThreadStackSize = 0;
    desc.simThreadMask = desc.threadMask = 0;
    desc.internalThreadCount = desc.backgroundThreadCount = 0;
    desc.simThreadPriority = desc.workerThreadPriority = desc.backgroundThreadPriority = 2;
    desc.upAxis = 0;
    desc.subdivisionLevel = 5;
    desc.staticStructure = 4;
    desc.dynamicStructure = 0;
    desc.dynamicTreeRebuildRateHint = 100;
    desc.userData = nullptr;
    desc.bpType = 0;
    desc.nbGridCellsX = desc.nbGridCellsY = 0;
    desc.reservedFloat = -0.2f;
    desc.reservedCount = 32;
    return desc;
}

// Zero frictions and restitution, anisotropy along x, combine modes 0.
NxMaterialDesc ZeroMaterialDesc(uint32_t flags)
{
    NxMaterialDesc desc;
    desc.dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    desc.flags = flags;
    return desc;
}

// One slot on a single processor, otherwise four per processor up to the limit: 2 processors give
// 8 slots, 8 give 32, and 16 would give 64 but are cut to 32.
size_t ClothSceneSlots(int processors)
{
    if (processors < 2)
        return 1;
    return std::min<uint32_t>(4u * static_cast<uint32_t>(processors), kMaxClothScenes);
}

void ReleaseClothScenes()
{
    for (NxScene*& scene : Kit().clothScenes)
        if (scene != nullptr) {
            Kit().sdk->releaseScene(*scene);
            scene = nullptr;
        }
}

// A hook slot's function: the operation on the manager of slot 9, when loaded.
template <void (PhysicsManager::*Operation)()>
void CallWithManager()
{
    // The operation is a template argument, so each instantiation is a plain function that fits a
    // hook slot. The manager is looked up at each call, which lets the hooks be installed before
    // one is loaded.
    if (PhysicsManager* manager = PhysicsManagerIfLoaded())
        (manager->*Operation)();
}

}  // namespace

NxPhysicsSDK* GetPhysicsSDK() { return Kit().sdk; }
NxScene* GetPhysicsScene() { return Kit().scene; }
NxScene* GetInactiveScene() { return Kit().inactiveScene; }
const std::vector<NxScene*>& GetClothScenes() { return Kit().clothScenes; }

PhysicsManager* PhysicsManagerIfLoaded()
{
    return static_cast<PhysicsManager*>(ManagerFromSlot(kPhysicsManagerSlot));
}

// ---- the module ---------------------------------------------------------------

void PhysicsManager::InitializeModule()
{
    class_field_renames::RegisterPhysicsManager();
    CreateRaycastService();
    CreatePhysicsModule();
    NxPhysicsSDKDesc desc;
    desc.pageSize = 0x10000;
    desc.pageMax = 256;
    desc.convexMax = 2048;
    desc.threadMask = 0;
    desc.flags = 0x80000000u;
    desc.heapSize = 128;
    desc.meshCacheSize = -1;
    // The handle stays null on failure, and the early return below then skips the scenes, the
    // controller manager and the hooks.
    Kit().sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, &GetNovodexAllocator(), &GetErrorStream(), desc, nullptr);
    if (Kit().sdk == nullptr) {
        ErrorString("Couldn't load physics");
        return;  // nothing further can work without the SDK
    }
    // Unlike a missing SDK, a cooking failure is only logged and start-up goes on.
    if (!NxInitCooking(nullptr, &GetErrorStream()))
        ErrorString("Couldn't load physics ");
    Kit().sdk->setParameter(kParameterNinetyEight, 0.0f);
    CreateScenes();
    CreateControllerManager();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.PhysicsFixedStep = &CallWithManager<&PhysicsManager::FixedStep>;
    hooks.PhysicsInterpolate = &CallWithManager<&PhysicsManager::InterpolatePoses>;
    hooks.PhysicsZeroStep = &CallWithManager<&PhysicsManager::ZeroStep>;
    hooks.PhysicsRestorePoses = &CallWithManager<&PhysicsManager::ResetInterpolatedPoses>;
    hooks.ClothUpdate = &CallWithManager<&PhysicsManager::StepClothScenes>;
    GetEngineHookLists()[kHookLevelUnloaded].Add(&PhysicsManager::ResetSceneIfEmpty);
}

void PhysicsManager::CleanupModule()
{
    // These three run even without an SDK, because InitializeModule creates the two services
    // before it tries to make the SDK.
    DestroyRaycastService();
    DestroyPhysicsModule();
    GetEngineHookLists()[kHookLevelUnloaded].Remove(&PhysicsManager::ResetSceneIfEmpty);
    if (Kit().sdk == nullptr)
        return;
    DestroyControllerManager();
    std::vector<PhysicMaterial*> materials;
    std::vector<NxMaterialDesc> descs;
    // Called for its releases alone; the saved descriptors are dropped. Like the reports, the kit
    // materials are reached through their scene, so both must go before the SDK takes the scenes
    // with it.
    SaveAndReleaseMaterials(materials, descs);
    ReleaseReports();
    ReleaseClothScenes();
    Kit().clothScenes.clear();
    NxReleasePhysicsSDK(Kit().sdk);  // releases the main and inactive scenes with it
    Kit() = PhysicsKitHandles{};
}

void PhysicsManager::CreateScenes()
{
    NxPhysicsSDK& sdk = *Kit().sdk;
    const NxSceneDesc desc = MakeSceneDesc();
    // ResetSceneIfEmpty replaces only the main scene, so on a later call the inactive one is still
    // there and is kept.
    if (Kit().inactiveScene == nullptr)
        Kit().inactiveScene = sdk.createScene(desc);
    NxScene& scene = *(Kit().scene = sdk.createScene(desc));
    scene.setGravity({0.0f, -9.81f, 0.0f});
    // Each simulate advances exactly the time it is given.
    scene.setTiming(1.0f, 8, NxTimestepVariable);
    // Slots start empty and ChooseClothScene fills them when a cloth needs one. The assignment
    // overwrites the old pointers, so earlier cloth scenes must already have been released.
    Kit().clothScenes.assign(ClothSceneSlots(GetCPUCount()), nullptr);
    // Actor groups 1 and 2 report contacts they start and end; 2 also continuing ones.
    constexpr uint32_t kReportFlags[3] = {0, 6, 14};
    // A pair gets the union of both groups' flags: groups 0 and 1 give 0 | 6 = 6, groups 1 and 2
    // give 6 | 14 = 14, and only a pair of two 0 groups gets none.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            scene.setActorGroupPairFlags(i, j, kReportFlags[i] | kReportFlags[j]);
    scene.setGroupCollisionFlag(3, 3, false);
    // Both are made before any PhysicMaterial can create its own kit material in the new scene.
    scene.createMaterial(ZeroMaterialDesc(0));
    scene.createMaterial(ZeroMaterialDesc(0x10));
}

void PhysicsManager::SaveAndReleaseMaterials(std::vector<PhysicMaterial*>& materials,
                                             std::vector<NxMaterialDesc>& descs)
{
    // The two output lists run in parallel: descs[i] belongs to materials[i]. A material without a
    // kit material still adds a zero descriptor, which keeps the indices matched.
    LabeledArray<Object*> found{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::PhysicMaterial, &found, false);
    for (Object* object : found) {
        auto* material = static_cast<PhysicMaterial*>(object);
        NxMaterialDesc desc = ZeroMaterialDesc(0);
        if (NxMaterial* kitMaterial = material->GetKitMaterial())
            kitMaterial->saveToDesc(desc);
        // The values have to be saved first, since the release destroys the kit object they are
        // read from.
        material->ReleaseKitMaterial();
        materials.push_back(material);
        descs.push_back(desc);
    }
}

void PhysicsManager::ResetSceneIfEmpty()
{
    NxPhysicsSDK* sdk = Kit().sdk;
    NxScene* scene = Kit().scene;
    if (sdk == nullptr || scene == nullptr)
        return;
    // A single remaining actor, static shape or joint keeps the scene, because it would be
    // destroyed along with it.
    if (scene->getNbActors() != 0 || scene->getNbStaticShapes() != 0 || scene->getNbJoints() != 0)
        return;
    std::vector<PhysicMaterial*> materials;
    std::vector<NxMaterialDesc> descs;
    // Materials and reports are taken off while the old scene is alive, as both are released
    // through it. The cloth scenes go too, since CreateScenes clears their table.
    SaveAndReleaseMaterials(materials, descs);
    ReleaseReports();
    ReleaseClothScenes();
    sdk->releaseScene(*scene);
    Kit().scene = nullptr;
    CreateScenes();
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    // Without a loaded manager the scene is still rebuilt; a manager constructed later registers
    // its own reports.
    if (manager != nullptr)
        manager->RegisterReports();
    for (size_t i = 0; i < materials.size(); ++i) {
        PhysicMaterial& material = *materials[i];
        if (NxMaterial* created = Kit().scene->createMaterial(descs[i])) {
            material.SetKitMaterial(created, created->getMaterialIndex());
        } else {
            ErrorString((CoreString("Invalid physics material ") + material.GetName()).c_str());
            // Index 0 makes shapes that read it fall back on the scene's material 0 instead of
            // using an index from the released scene.
            material.SetKitMaterial(nullptr, 0);
        }
        // Loads the current field values over the saved descriptor. For a material whose creation
        // just failed, this tries to create it once more.
        material.OnAwake(0);
    }
    // Comes last because the new scene has lost the gravity, layer flags and default material that
    // OnAwake applies, and copying the default material needs its kit material to exist again.
    if (manager != nullptr)
        manager->OnAwake(0);
}

// ---- the manager ----------------------------------------------------------------

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(kLayerCount, kAllLayers)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK()) {
        sdk->setParameter(NxSkinWidth, kDefaultSkinWidth);
        sdk->setParameter(kParameterEight, 1.0f);
        sdk->setParameter(kParameterSeventyThree, 0.01f);
        // No data has been read at this point; OnAwake applies the default material again once the
        // stored reference is in place.
        ApplyDefaultMaterial();
        RegisterReports();
    }
    // The class IDs derived from Collider are gathered once here and kept for the manager's
    // lifetime.
    LabeledArray<ClassID> colliders{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(ClassIDs::Collider, colliders, true);
    m_ColliderClassIDs.assign(colliders.begin(), colliders.end());
}

// The report objects hang on the scene, which can outlive the manager, so they are taken off it
// here.
PhysicsManager::~PhysicsManager() { ReleaseReports(); }

ClassID PhysicsManager::GetClassID() const { return ClassIDs::PhysicsManager; }

void PhysicsManager::RegisterReports()
{
    // Deletes reports from an earlier registration first; setting new ones over them would lose
    // the only pointers to the old.
    ReleaseReports();
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    scene->setUserTriggerReport(ORVANE_NEW(TriggerMessage, MemoryLabel::Physics)(m_TriggerRecords));
    scene->setUserContactReport(ORVANE_NEW(ContactMessage, MemoryLabel::Physics)(m_ContactRecords, m_ContactPoints));
    scene->setUserNotify(ORVANE_NEW(BrokenJointMessage, MemoryLabel::Physics)(m_JointBreakRecords));
}

void PhysicsManager::ReleaseReports()
{
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // The scene holds the only pointer to each report, so it is fetched, detached and then
    // deleted. Detaching first means that the kit never holds a pointer to a deleted report.
    NxUserTriggerReport* trigger = scene->getUserTriggerReport();
    scene->setUserTriggerReport(nullptr);
    ORVANE_DELETE(trigger, MemoryLabel::Physics);
    NxUserContactReport* contact = scene->getUserContactReport();
    scene->setUserContactReport(nullptr);
    ORVANE_DELETE(contact, MemoryLabel::Physics);
    NxUserNotify* notify = scene->getUserNotify();
    scene->setUserNotify(nullptr);
    ORVANE_DELETE(notify, MemoryLabel::Physics);
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    m_SolverIterationCount = 6;
    // The skin width is held by the kit, so it is set directly, whereas the gravity above is a
    // field that reaches the scene at OnAwake.
    sdk->setParameter(NxSkinWidth, kDefaultSkinWidth);
}

void PhysicsManager::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    NxScene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    scene->setGravity({m_Gravity.x, m_Gravity.y, m_Gravity.z});
    ApplyLayerCollisionMatrix();
    if (PhysicsManagerIfLoaded() != nullptr)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    // Data may carry a shorter matrix: the missing layers collide with all.
    if (m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // Starting j at i visits each pair of layers once, so only bit j of row i with j >= i counts:
    // for layers 2 and 5, bit 5 of row 2 decides and bit 2 of row 5 is not read.
    for (uint16_t i = 0; i < kLayerCount; ++i)
        for (uint16_t j = i; j < kLayerCount; ++j)
            scene->setGroupCollisionFlag(i, j, (m_LayerCollisionMatrix[i] >> j) & 1u);
}

void PhysicsManager::SetLayersCollide(int32_t a, int32_t b, bool collide)
{
    // Both indices are checked before use, as they pick a row and also a shift count. A layer out
    // of range changes nothing.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount)
        return;
    if (m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    // Called for both rows to keep the matrix symmetric: layers 2 and 5 change bit 5 of row 2 and
    // bit 2 of row 5. Only the stored matrix changes; the scene follows when
    // ApplyLayerCollisionMatrix runs.
    auto set = [collide](uint32_t& row, int32_t bit) {
        row = collide ? row | (1u << bit) : row & ~(1u << bit);
    };
    set(m_LayerCollisionMatrix[static_cast<size_t>(a)], b);
    set(m_LayerCollisionMatrix[static_cast<size_t>(b)], a);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    m_DefaultMaterialCache = m_DefaultMaterial.Resolve();
    NxScene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // If the chosen material has no kit material yet, the copy does nothing, and that material's
    // own OnAwake makes it later.
    if (m_DefaultMaterialCache != nullptr) {
        m_DefaultMaterialCache->CopyToDefaultMaterial();
        return;
    }
    // With no default material chosen, material 0 gets friction 0.6 and no bounce, which differs
    // from the 0.4 a new PhysicMaterial starts with.
    NxMaterialDesc desc = ZeroMaterialDesc(0);
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

// ---- serialization --------------------------------------------------------------

template <class TransferT>
void PhysicsManager::TransferFields(TransferT& transfer)
{
    // One body serves writing, reading and the type tree, so the field order stays the same in all
    // three. Only a read pushes values back into the kit.
    constexpr bool kReading = std::is_same_v<TransferT, BinaryReadTransfer>;
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    transfer.Transfer(m_Gravity, "m_Gravity", kGravityMetaFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSettingMetaFlags);

    // The kit-held settings, as stored in the file.
    float bounceThreshold = sdk ? -sdk->getParameter(NxBounceThreshold) : 2.0f;
    // The kit keeps squared sleep velocities and a negative bounce threshold, while the data holds
    // plain positive values: 0.15 in the data is 0.0225 in the kit, and a threshold of 2 is -2.
    // The read branch below must undo exactly these conversions.
    float sleepVelocity = sdk ? std::sqrt(sdk->getParameter(NxDefaultSleepLinearVelocitySq)) : 0.15f;
    float sleepAngularVelocity = sdk ? std::sqrt(sdk->getParameter(NxDefaultSleepAngularVelocitySq)) : 0.14f;
    float maxAngularVelocity = sdk ? sdk->getParameter(NxMaxAngularVelocity) : 7.0f;
    float minPenetration = sdk ? sdk->getParameter(NxSkinWidth) : 1.0f;
    // Goes through a local so that the clamp is applied before a read value reaches the field.
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    if constexpr (kReading) {
        // Without an SDK the values are still read, which keeps the following fields at their
        // right place in the data, and are then dropped.
        if (sdk != nullptr) {
            sdk->setParameter(NxBounceThreshold, -bounceThreshold);
            sdk->setParameter(NxDefaultSleepLinearVelocitySq, sleepVelocity * sleepVelocity);
            sdk->setParameter(NxDefaultSleepAngularVelocitySq, sleepAngularVelocity * sleepAngularVelocity);
            sdk->setParameter(NxMaxAngularVelocity, maxAngularVelocity);
            sdk->setParameter(NxSkinWidth, minPenetration);
            // A stored 0 becomes 1 and a stored 250 becomes 100.
            m_SolverIterationCount = std::clamp(solverIterations, kMinSolverIterations, kMaxSolverIterations);
        }
    }
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    // Pads the data to a four-byte boundary before the matrix; reading and writing must both do it
    // or the matrix is read from the wrong offset.
    transfer.AlignTo4();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (kReading) {
        if (m_LayerCollisionMatrix.size() < kLayerCount)
            m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    }
}

void PhysicsManager::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void PhysicsManager::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void PhysicsManager::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // The default material is the only object reference among the serialized fields, so the others
    // need no visit here.
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSettingMetaFlags);
}

void PhysicsManager::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclarePhysicsManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::PhysicsManager, ClassIDs::GlobalGameManager, "PhysicsManager",
                           sizeof(PhysicsManager), &ProduceObject<PhysicsManager>, false);
}

// ---- the cloth scenes ---------------------------------------------------------

NxScene* PhysicsManager::ChooseClothScene()
{
    if (Kit().sdk == nullptr)
        return nullptr;
    NxScene* best = nullptr;
    uint64_t bestLoad = 0;
    // Prefers a scene of its own for each cloth: the first unused slot or scene without cloths is
    // returned at once, and only when all are occupied does the lightest one win. With loads of
    // 500, 200 and 900 particles the second is chosen. The result is null when no scene exists and
    // none can be made.
    for (NxScene*& entry : Kit().clothScenes) {
        if (entry == nullptr) {
            NxSceneDesc desc = MakeSceneDesc();
            desc.gravity = {0.0f, -9.81f, 0.0f};
            desc.maxTimestep = 1.0f;
            desc.maxIter = 8;
            desc.timeStepMethod = NxTimestepVariable;
            entry = Kit().sdk->createScene(desc);
            // The slot stays null after a failed creation, so a later call tries it again.
            if (entry == nullptr)
                continue;
        }
        if (entry->getNbCloths() == 0)
            return entry;
        uint64_t load = 0;
        for (uint32_t i = 0; i < entry->getNbCloths(); ++i)
            load += entry->getCloths()[i]->getNumberOfParticles();
        // Cloths without particles cost nothing to step, so a scene holding only such cloths
        // counts as free.
        if (load == 0)
            return entry;
        // The strict comparison keeps the earliest of equally loaded scenes.
        if (best == nullptr || load < bestLoad) {
            best = entry;
            bestLoad = load;
        }
    }
    return best;
}

// Body of one cloth job, run on a worker thread or directly by StartClothScenes. Each job has a
// scene to itself, so jobs need no lock between them for the kit's scene state.
void* StepClothScene(void* data)
{
    const auto& job = *static_cast<const ClothSceneJob*>(data);
    NxScene& scene = *job.scene;
    // Gravity is scaled by fixed step over smoothed frame time: with 0.02 and 0.01 the ratio is 2,
    // and -9.81 becomes -19.62.
    scene.setGravity(ToNx(job.gravity * job.ratio));
    for (uint32_t i = 0; i < scene.getNbCloths(); ++i) {
        NxCloth& cloth = *scene.getCloths()[i];
        cloth.setExternalAcceleration(cloth.getExternalAcceleration() * job.ratio);
    }
    scene.simulate(job.elapsed);
    scene.flushStream();
    // The true argument makes this wait for the simulation to end; the loop below needs finished
    // results.
    scene.fetchResults(NxRigidBodyFinished, true);
    // Only skinned cloths live in the cloth scenes: each takes its results.
    for (uint32_t i = 0; i < scene.getNbCloths(); ++i)
        if (auto* owner = static_cast<SkinnedCloth*>(scene.getCloths()[i]->userData))
            owner->WriteResults();
    return nullptr;
}

void PhysicsManager::StartClothScenes()
{
    const float delta = TimeManagerInstance().GetDeltaTime();
    // The first non-zero delta is taken as it is; after that each frame moves the average by one
    // hundredth: 0.02 followed by a frame of 0.04 gives 0.0202. This runs before the early return,
    // so the average stays current while no cloth exists.
    m_SmoothedDeltaTime = m_SmoothedDeltaTime == 0.0f ? delta : 0.99f * m_SmoothedDeltaTime + 0.01f * delta;
    std::vector<NxScene*>& table = Kit().clothScenes;
    if (std::all_of(table.begin(), table.end(), [](NxScene* scene) { return scene == nullptr; }))
        return;
    m_ClothSkinning.clear();
    // Collects the skinning work in m_ClothSkinning, which FinishClothScenes uploads after the
    // jobs have ended.
    SkinnedMeshRenderer::UpdateAllSkinning(true, &m_ClothSkinning);
    // No step without a time to scale by (a stopped clock).
    const bool step = m_SmoothedDeltaTime > 0.0f;
    const float ratio = step ? TimeManagerInstance().GetFixedDeltaTime() / m_SmoothedDeltaTime : 0.0f;
    m_ClothJobs.clear();
    m_ClothJobs.reserve(table.size());  // jobs point into it
    JobScheduler* scheduler = JobSchedulerInstance();
    // The slot count is an upper bound on the jobs. A group of -1 means that there is no scheduler
    // and each scene is stepped on this thread.
    m_ClothGroup = scheduler != nullptr ? scheduler->OpenGroup(static_cast<int>(table.size())) : -1;
    for (NxScene*& entry : table) {
        if (entry == nullptr)
            continue;
        // Tested before the stopped-clock check, so abandoned scenes are freed even while time
        // stands still. ChooseClothScene refills the slot when needed.
        if (entry->getNbCloths() == 0) {
            Kit().sdk->releaseScene(*entry);
            entry = nullptr;
            continue;
        }
        if (!step)
            continue;
        // At most one job is added per slot, so the reserved capacity is enough and the vector
        // never moves jobs that workers are already reading.
        m_ClothJobs.push_back({entry, m_SmoothedDeltaTime, ratio, m_Gravity});
        // A scene that cannot be queued is stepped here at once, so it does not miss its frame.
        if (m_ClothGroup < 0 || !scheduler->EnqueueJob(m_ClothGroup, &StepClothScene, &m_ClothJobs.back(), nullptr))
            StepClothScene(&m_ClothJobs.back());
    }
}

void PhysicsManager::FinishClothScenes()
{
    // The wait has to come before the jobs are cleared, since workers read them, and before the
    // upload, so that the cloths have taken their results. A group of 0 or more also implies that
    // a scheduler exists.
    if (m_ClothGroup >= 0)
        JobSchedulerInstance()->AwaitGroup(m_ClothGroup);
    m_ClothGroup = -1;
    m_ClothJobs.clear();
    if (!m_ClothSkinning.empty())
        SkinnedMeshRenderer::UploadClothSkinning(m_ClothSkinning);
    m_ClothSkinning.clear();
}

void PhysicsManager::StepClothScenes()
{
    // Both halves run in one call, so no cloth job is still running when the player loop
    // continues.
    StartClothScenes();
    FinishClothScenes();
}
