#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/BrokenJointMessage.h"
#include "Runtime/physics/ContactMessage.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/physics/RaycastHit.h"
#include "Runtime/physics/RigidbodyInterpolationNode.h"
#include "Runtime/physics/RigidbodyList.h"
#include "Runtime/physics/TriggerMessage.h"

class NxPhysicsSDK;
class NxScene;
class SkinnedMeshRenderer;
struct NxMaterialDesc;

// One cloth scene's step in a frame's cloth pass.
struct ClothSceneJob {
    NxScene* scene;
    float elapsed;  // the smoothed delta time
    float ratio;    // fixed time step / smoothed delta time
    Vector3f gravity;
};

// The project's physics settings (ClassID 55, manager slot 9) and the owner of
// the physics kit: the module start-up creates the kit's SDK, the main scene
// and the inactive scene once; the manager, loaded with the project settings,
// pushes its settings into them. Other physics code reaches the kit through
// GetPhysicsSDK, GetPhysicsScene (fetched at each use: the main scene is
// re-created after a level unload that leaves it empty) and GetInactiveScene.
//
// Five settings live only in the kit, as its global parameters; the manager
// writes them from the kit and reads them into it: "m_BounceThreshold"
// (parameter 4, negated), "m_SleepVelocity" and "m_SleepAngularVelocity"
// (parameters 2 and 3, squared), "m_MaxAngularVelocity" (7),
// "m_MinPenetrationForPenalty" (1, written as 1 without an SDK).
//
// Serialized after the GlobalGameManager fields: "m_Gravity" (Vector3f),
// "m_DefaultMaterial" (PPtr<PhysicMaterial>), the five kit settings (floats),
// "m_SolverIterationCount" (int, kept in 1..100), "m_RaycastsHitTriggers"
// (bool), alignment, "m_LayerCollisionMatrix" (32 or more words: bit j of word
// i lets layers i and j collide). Older data names the bounce threshold
// "m_BounceTreshold".
//
// Each frame the player loop calls the step through its hook slots: slot 8
// ResetInterpolatedPoses before the first fixed step, slot 4 FixedStep after
// each FixedUpdate, slot 5 InterpolatePoses after the fixed steps, slot 6
// ZeroStep while time stands still, slot 7 StepClothScenes for the cloth
// scenes. The write-back walks the rigid bodies by
// hierarchy depth (64 lists, parents first) and visits only main-scene bodies.
// Main thread only, but for the cloth scene jobs.
class PhysicsManager : public GlobalGameManager {
public:
    static constexpr int kLayerCount = 32;

    // Defaults; with an SDK also the kit's skin width 0.01 and the default material.
    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    // Takes the report objects off the main scene and deletes them.
    ~PhysicsManager() override;

    ClassID GetClassID() const override;
    // Pushes gravity, the layer matrix and (once the manager is in its slot) the
    // default material into the main scene.
    void OnAwake(int32_t mode) override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The module's start-up and clean-up (the class's initialise and clean-up callbacks).
    static void InitializeModule();
    static void CleanupModule();
    // Creates the main scene (and the first time the inactive scene) with its fixed set-up.
    static void CreateScenes();
    // After a level unload: a main scene left without actors, static shapes and
    // joints is re-created, its materials with it.
    static void ResetSceneIfEmpty();

    // ---- the step (hook slots 4, 5, 6 and 8; nothing happens without an SDK) ----

    static constexpr int kDepthListCount = 64;

    // Simulates the main scene for one fixed time step, then writes the poses
    // of the awake main-scene bodies into their transforms, parents first, and
    // dispatches the step's reports. A kinematic body whose transform moved it
    // keeps its transform as set.
    void FixedStep();
    // Places the interpolated bodies between (mode 1) or ahead of (mode 2)
    // their simulated poses, by the time elapsed since the last fixed step.
    void InterpolatePoses();
    // A step of length 0: contacts and triggers of moved objects are found
    // and reported; no pose is written back.
    void ZeroStep();
    // Puts every awake interpolated body's transform back on its simulated
    // pose, silently, before the frame's first FixedUpdate.
    void ResetInterpolatedPoses();
    // False mutes "OnTransformChanged" to every collider class, so the poses
    // the step writes do not travel back into the kit; true restores it.
    void SetColliderTransformSync(bool enable);

    // ---- the cloth scenes (hook slot 7) ----

    // Smooths the frame's delta time; then, while some cloth scene exists,
    // starts the frame's cloth-pass skinning and one job per cloth scene
    // holding cloths, and releases the scenes that hold none.
    void StartClothScenes();
    // Waits for the cloth jobs (the calling thread helps), then uploads the
    // cloth-pass skinning.
    void FinishClothScenes();
    // Both, as the player loop runs the cloth pass.
    void StepClothScenes();
    // The scene a new cloth goes into: the first scene without cloths (a
    // null table entry gets a scene made for it), else the one whose cloths
    // have the fewest particles, the earlier on a tie; null without an SDK.
    NxScene* ChooseClothScene();
    // Starts at 0; the first cloth pass takes the frame's delta time, later
    // ones 0.99 x itself + 0.01 x the delta time.
    float GetSmoothedDeltaTime() const { return m_SmoothedDeltaTime; }

    // Appends the node to the depth list of the body's number of ancestors;
    // 63 or more is logged as too deep and uses list 63.
    void AddToDepthList(int depth, RigidbodyListNode& node);
    const RigidbodyList& GetDepthList(int depth) const { return m_DepthLists[depth]; }
    RigidbodyInterpolationList& GetInterpolationList() { return m_InterpolationList; }

    // The main scene's trigger, contact and joint-break receivers, bound to
    // this manager's record lists (any earlier ones are released first).
    void RegisterReports();
    static void ReleaseReports();
    // Sends the messages of the reports gathered during the last step, with
    // immediate destruction forbidden throughout, and empties the lists:
    // "OnTriggerEnter", "OnTriggerExit", "OnTriggerStay" (a Collider) to the
    // trigger's and the other collider's objects and their bodies' objects;
    // "OnCollisionEnter", "OnCollisionExit", "OnCollisionStay" (the contact
    // record) to side 0's object, then side 1's; "OnJointBreak" (the impulse)
    // to the joint's object, after which the joint component is destroyed.
    void ProcessReports();
    // The records of the step being dispatched (empty outside a step).
    std::vector<TriggerRecord>& GetTriggerRecords() { return m_TriggerRecords; }
    std::vector<ContactRecord>& GetContactRecords() { return m_ContactRecords; }
    std::vector<JointBreakRecord>& GetJointBreakRecords() { return m_JointBreakRecords; }

    // For every pair of layers i <= j, the main scene's group flag from bit j of word i.
    void ApplyLayerCollisionMatrix();
    // Lets layers a and b collide or not: bit b of row a and bit a of row b
    // (for the project settings the data builder writes; applied at awake).
    // Layers outside 0..31 change nothing.
    void SetLayersCollide(int32_t a, int32_t b, bool collide);
    // The default material into the kit's material 0, or friction 0.6/0.6 without one.
    void ApplyDefaultMaterial();

    // ---- queries over the main scene (none without an SDK) ----
    // A shape takes part when bit n of the layer mask is set for its layer n.
    // Triggers made while raycastsHitTriggers is false are passed by rays.

    // The nearest hit along the ray (unit direction) within maxDistance (+inf
    // is the largest float), or false with hit left as it was.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask);
    // Every collider the ray hits, its nearest hit each, in the order the kit
    // found them (not by distance). The list is shared and replaced by the
    // next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, uint32_t layerMask, float maxDistance);
    // Sweeps the capsule (segment point1-point2, radius) along the unit
    // direction over maxDistance (+inf sweeps 1,000,000) and reports the first
    // touch, its distance along the sweep, or false.
    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     RaycastHit& hit, uint32_t layerMask, float maxDistance);
    // The colliders, triggers included, whose shapes overlap the sphere. The
    // list is the manager's and replaced by the next call.
    const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask);

    const Vector3f& GetGravity() const { return m_Gravity; }
    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material) { m_DefaultMaterial = material; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    // False while the physics step writes poses into transforms.
    bool GetColliderTransformSync() const { return m_ColliderTransformSync; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // The layers `layer` collides with (its row of the matrix); all for a layer outside it.
    uint32_t GetLayerCollisionMask(int32_t layer) const
    {
        return layer >= 0 && static_cast<size_t>(layer) < m_LayerCollisionMatrix.size() ? m_LayerCollisionMatrix[layer]
                                                                                      : 0xFFFFFFFFu;
    }
    // Every concrete collider class.
    const std::vector<ClassID>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Releases every live material's kit material, keeping its values.
    static void SaveAndReleaseMaterials(std::vector<PhysicMaterial*>& materials, std::vector<NxMaterialDesc>& descs);

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    bool m_RaycastsHitTriggers = true;
    bool m_ColliderTransformSync = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialCache = nullptr;
    int32_t m_SolverIterationCount = 6;
    std::vector<ClassID> m_ColliderClassIDs;
    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<ContactRecord> m_ContactRecords;
    std::vector<ContactPointRecord> m_ContactPoints;
    std::vector<JointBreakRecord> m_JointBreakRecords;
    RigidbodyInterpolationList m_InterpolationList;
    RigidbodyList m_DepthLists[kDepthListCount];
    std::vector<uint32_t> m_LayerCollisionMatrix;
    std::vector<Collider*> m_OverlapResults;
    // One frame's cloth work: a job per scene, the skinned renderers whose
    // vertices are uploaded after the jobs.
    float m_SmoothedDeltaTime = 0.0f;
    int m_ClothGroup = -1;
    std::vector<ClothSceneJob> m_ClothJobs;
    std::vector<SkinnedMeshRenderer*> m_ClothSkinning;
};

// The job body of one cloth scene (a ClothSceneJob): gravity and every
// cloth's acceleration scaled by the ratio, one simulate of the smoothed
// delta time, its results fetched. Touches that scene only.
void* StepClothScene(void* job);

// Register callback: ("PhysicsManager", 55, base GlobalGameManager).
void DeclarePhysicsManagerClass();

// The manager in slot 9, or null before the project settings are loaded.
PhysicsManager* PhysicsManagerIfLoaded();
// Null while there is no SDK (start-up failed or the module is not started).
NxPhysicsSDK* GetPhysicsSDK();
NxScene* GetPhysicsScene();
NxScene* GetInactiveScene();
// The cloth scene table: as many slots as the device's processors allow, all null at first.
const std::vector<NxScene*>& GetClothScenes();
