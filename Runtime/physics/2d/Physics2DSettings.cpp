/*
 * Keeps the serialized 2D physics values and pushes those the world can take into it. Reset or
 * reading fills the fields, CheckConsistency clamps them, and OnAwake hands gravity, skin radius
 * and velocity threshold to the world. Changing a field alone does not alter the world; one of the
 * Apply functions has to follow. One template describes the field layout for writing, reading and
 * the type tree, so the three cannot drift apart.
 */
#include "Runtime/physics/2d/Physics2DSettings.h"

#include <algorithm>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/2d/Physics2DModule.h"

namespace {

// One bit per layer, all set: a new matrix row collides with everything.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr int32_t kGravityMetaFlags = 0x200000;
constexpr float kMinSolverValue = 0.0001f;
constexpr float kMaxSolverValue = 1000000.0f;

struct SolverValueInfo {
    const char* name;
    float defaultValue;
};

// Indexed by SolverValue, so the rows must keep the enum's order. The names are also the
// serialized field names; changing one changes the data format as well as the warning text.
constexpr SolverValueInfo kSolverValues[Physics2DSettings::kSolverValueCount] = {
    {"m_VelocityThreshold", 1.0f},
    {"m_MaxLinearCorrection", 0.2f},
    {"m_MaxAngularCorrection", 8.0f},
    {"m_MaxTranslationSpeed", 100.0f},
    {"m_MaxRotationSpeed", 360.0f},
    {"m_MinPenetrationForPenalty", 0.01f},
    {"m_BaumgarteScale", 0.2f},
    {"m_BaumgarteTimeOfImpactScale", 0.75f},
    {"m_TimeToSleep", 0.5f},
    {"m_LinearSleepTolerance", 0.01f},
    {"m_AngularSleepTolerance", 2.0f},
};

// The two values the library takes per object; the others are its constants.
bool AppliedPerObject(int which)
{
    return which == Physics2DSettings::kVelocityThreshold || which == Physics2DSettings::kMinPenetrationForPenalty;
}

// Polygon and edge shapes carry the skin radius; a circle's radius is its size.
void ApplyShapeSettings(b2World& world, float skinRadius, float velocityThreshold)
{
    // The world's list includes the ground body, so colliders without a rigid body are covered
    // too.
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            fixture->SetRestitutionThreshold(velocityThreshold);
            b2Shape* shape = fixture->GetShape();
            if (shape->GetType() == b2Shape::e_polygon || shape->GetType() == b2Shape::e_edge)
                shape->m_radius = skinRadius;
        }
}

}  // namespace

// The index is not checked; kSolverValueCount is not a valid argument.
float DefaultSolverValue(Physics2DSettings::SolverValue which) { return kSolverValues[which].defaultValue; }

Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(ManagerFromSlot(kPhysics2DSettingsSlot));
}

void Physics2DSettings::InitializeClass()
{
    // The rename is registered before the module starts. The hook may be added before a world
    // exists, because ResetWorldIfEmpty returns when there is none.
    class_field_renames::RegisterPhysics2DSettings();
    GetEngineHookLists()[kHookLevelUnloaded].Add(&Physics2DModule::ResetWorldIfEmpty);
    Physics2DModule::Initialize();
}

void Physics2DSettings::CleanupClass()
{
    GetEngineHookLists()[kHookLevelUnloaded].Remove(&Physics2DModule::ResetWorldIfEmpty);
    Physics2DModule::Cleanup();
}

Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // During construction this call resolves to this class's Reset. It gives the matrix its 32
    // rows, which GetLayerRow indexes without a check.
    Reset();
}

ClassID Physics2DSettings::GetClassID() const { return ClassIDs::Physics2DSettings; }

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    for (int i = 0; i < kSolverValueCount; ++i)
        m_Solver[i] = kSolverValues[i].defaultValue;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // Only missing rows are added: a matrix edited before the reset keeps its edits, unlike the
    // other fields.
    if (m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
    // Shapes already in the world get the default skin radius and threshold at once. Gravity is
    // not pushed here; the world keeps its old one until ApplyGravity runs.
    ApplySolverSettings();
}

void Physics2DSettings::OnAwake(int32_t mode)
{
    GlobalGameManager::OnAwake(mode);
    ApplyGravity();
    ApplySolverSettings();
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // At least one iteration of each kind is kept: 0 and negative counts become 1.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    for (int i = 0; i < kSolverValueCount; ++i) {
        // The skin radius has its own, much lower ceiling: a value of 5 becomes 1, while a
        // velocity threshold of 5 stays. A 0 in either becomes 0.0001.
        const float upper = i == kMinPenetrationForPenalty ? 1.0f : kMaxSolverValue;
        m_Solver[i] = std::clamp(m_Solver[i], kMinSolverValue, upper);
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int first, int second) const
{
    // The cast folds both bounds into one test for the first layer: -1 becomes 4294967295 and
    // fails. Only row `first` is read, so the answer for swapped layers comes from another row.
    // With row 0xFFFFFFFB, layer 2 is ignored and layer 3 is not.
    if (static_cast<uint32_t>(first) < kLayerCount && second >= 0 && second < kLayerCount)
        return ((m_LayerCollisionMatrix[first] >> second) & 1u) == 0;
    ErrorString(PrintfToString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                               kLayerCount - 1)
                    .c_str());
    // An invalid layer thus reads as one that collides; the logged error is the only sign.
    return false;
}

void Physics2DSettings::ApplyGravity()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // With zero gravity nothing would start to fall, so sleeping bodies are left asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // Box2D does not integrate gravity for sleeping bodies, so without waking them a body at rest
    // would ignore the new value. Static and kinematic bodies, and those with gravity scale 0, do
    // not respond to gravity anyway.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);  // also zeroes the sleep time
}

void Physics2DSettings::ApplySolverSettings()
{
    // The comparison can be exact because an untouched value is a copy of the same constant. A
    // "m_TimeToSleep" of 0.3 warns on every call, so a Reset and a later OnAwake can each report a
    // value that still differs.
    for (int i = 0; i < kSolverValueCount; ++i)
        if (!AppliedPerObject(i) && m_Solver[i] != kSolverValues[i].defaultValue)
            WarningString(PrintfToString("Physics2DSettings: %s is fixed at its default by the 2D physics "
                                         "library; the value %g is kept but has no effect",
                                         kSolverValues[i].name, m_Solver[i])
                              .c_str());
    // Without a world the values just stay in the fields, so settings can be built or loaded
    // before the module starts.
    if (b2World* world = GetPhysics2DWorld())
        ApplyShapeSettings(*world, GetMinPenetrationForPenalty(), GetVelocityThreshold());
}

// ---- serialization --------------------------------------------------------------

template <class TransferT>
void Physics2DSettings::TransferFields(TransferT& transfer)
{
    // The order of these calls is the binary layout; moving or inserting one changes how existing
    // data is read.
    transfer.Transfer(m_Gravity, "m_Gravity", kGravityMetaFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    for (int i = 0; i < kSolverValueCount; ++i)
        transfer.Transfer(m_Solver[i], kSolverValues[i].name);
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // The alignment step belongs to the layout as much as the fields do: it follows the last bool
    // and must stay ahead of the matrix.
    transfer.AlignTo4();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
}

void Physics2DSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    // Base class fields come first here and in the read and type tree passes, which must agree.
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void Physics2DSettings::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
    // The filter reads rows 0 to 31: missing rows collide with every layer.
    if (m_LayerCollisionMatrix.size() < kLayerCount)
        m_LayerCollisionMatrix.resize(kLayerCount, kAllLayers);
}

void Physics2DSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferReferences(transfer);
    // The material is the only object reference among the fields transferred above, so it alone is
    // visited. A new PPtr field has to be added both here and in TransferFields.
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
}

void Physics2DSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclarePhysics2DSettingsClass()
{
    // The base is declared ahead of the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::Physics2DSettings, ClassIDs::GlobalGameManager, "Physics2DSettings",
                           sizeof(Physics2DSettings), &ProduceObject<Physics2DSettings>, false);
}
