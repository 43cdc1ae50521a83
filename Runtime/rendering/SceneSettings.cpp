/*
 * Holds a level's occlusion data and passes it to the renderer scene. Reading the object loads the
 * data through SetOcclusionData, and waking it marks the scene for a rebuild; ApplyTo then
 * supplies the data, the renderers and the portal states. ReleaseData is the one way held data
 * goes, and it detaches the scene first. The class start-up and shutdown functions manage the
 * scene and the built-in occlusion runtime around this.
 */
#include "Runtime/rendering/SceneSettings.h"

#include "Platform/OcclusionRuntime/OcclusionStandIn.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/OcclusionPortal.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/rendering/RendererScene.h"

SceneSettings::SceneSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode),
      m_PVSObjectsArray(LabelAllocator<PPtr<Renderer>>(MemoryLabel::Renderer)),
      m_PVSPortalsArray(LabelAllocator<PPtr<OcclusionPortal>>(MemoryLabel::Renderer)),
      m_Block(LabelAllocator<uint8_t>(MemoryLabel::Renderer))
{
}

SceneSettings::~SceneSettings()
{
    ReleaseData();
}

ClassID SceneSettings::GetClassID() const
{
    return ClassIDs::SceneSettings;
}

// Invalidates even when this object holds no data, so static nodes ordered by an earlier level's
// data do not stay in the scene.
void SceneSettings::OnAwake(int32_t mode)
{
    LevelGameManager::OnAwake(mode);
    if (RendererScene* scene = CurrentRendererScene())
        scene->InvalidateOcclusionData();
}

// Does nothing when no data is held, so it can be called repeatedly. A scene that uses other data
// is left alone.
void SceneSettings::ReleaseData()
{
    if (m_Data == nullptr)
        return;
    // The scene must not keep a query over data that is about to go.
    RendererScene* scene = CurrentRendererScene();
    if (scene != nullptr && scene->GetOcclusionData() == m_Data)
        scene->InvalidateOcclusionData();
    if (occlusion::Runtime* runtime = occlusion::GetRuntime())
        runtime->ReleaseData(m_Data);
    m_Data = nullptr;
    m_Block.clear();
}

// The old data goes before the new block is looked at, so a failed load leaves none rather than
// the previous data. The bytes must not point into m_Block, which ReleaseData clears.
void SceneSettings::SetOcclusionData(const uint8_t* bytes, size_t size)
{
    ReleaseData();
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    if (size == 0 || runtime == nullptr)
        return;
    occlusion::Data* data = runtime->LoadData(bytes, size);
    if (data == nullptr)
        return;
    // The format can only be asked of loaded data, so a refused block has to be released again
    // here, before m_Data is set.
    if (runtime->IsDeprecatedFormat(data)) {
        WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling "
                      "data.");
        runtime->ReleaseData(data);
        return;
    }
    m_Data = data;
    // Copied only after a successful load, so m_Block is filled exactly when data is held. The
    // copy also outlives the temporary buffer TransferRead passes in.
    m_Block.assign(bytes, bytes + size);
}

void SceneSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    LevelGameManager::TransferWrite(transfer);
    LabeledArray<uint8_t> block(m_Block);
    transfer.Transfer(block, "m_PVSData");
    transfer.AlignTo4();
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// The fields must be read in the order TransferWrite puts them, including the alignment after the
// bytes. Loading the block before the two arrays are read works because the arrays are not used
// until ApplyTo.
void SceneSettings::TransferRead(BinaryReadTransfer& transfer)
{
    LevelGameManager::TransferRead(transfer);
    LabeledArray<uint8_t> block{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    transfer.Transfer(block, "m_PVSData");
    transfer.AlignTo4();
    SetOcclusionData(block.data(), block.size());
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// Only the two pointer arrays hold references to objects; the byte block has none and is passed
// over.
void SceneSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    LevelGameManager::TransferReferences(transfer);
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// An empty block is enough here, as names, types and order are what is described. They have to
// match TransferWrite and TransferRead.
void SceneSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    LabeledArray<uint8_t> block{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    transfer.Transfer(block, "m_PVSData");
    transfer.AlignTo4();
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

void SceneSettings::ApplyTo(RendererScene& scene) const
{
    occlusion::Runtime* runtime = occlusion::GetRuntime();
    if (m_Data == nullptr || runtime == nullptr)
        return;
    LabeledArray<Renderer*> renderers{LabelAllocator<Renderer*>(MemoryLabel::TempAlloc)};
    renderers.reserve(m_PVSObjectsArray.size());
    // A renderer that does not resolve is still added as null, because the data's user indices
    // select by position and skipping it would shift all later ones.
    for (const PPtr<Renderer>& renderer : m_PVSObjectsArray)
        renderers.push_back(renderer.Resolve());
    // Has to come before the portal loop: it creates the query with its gates closed, and
    // SetPortalOpen does nothing without a query.
    scene.UseOcclusionData(m_Data, renderers.data(), static_cast<int>(renderers.size()));
    // Portal i's user index, less the renderers, selects its component; gates
    // whose component is missing stay closed.
    const int portals = runtime->GetPortalCount(m_Data);
    const int firstPortal = static_cast<int>(m_PVSObjectsArray.size());
    for (int portal = 0; portal < portals; ++portal) {
        // With 100 renderers a user index of 103 selects portal component 3, while 40 gives -60
        // and selects none.
        const int slot = runtime->GetPortalUserIndex(m_Data, portal) - firstPortal;
        if (slot < 0 || slot >= static_cast<int>(m_PVSPortalsArray.size()))
            continue;
        if (OcclusionPortal* component = m_PVSPortalsArray[static_cast<size_t>(slot)].Resolve()) {
            component->SetPortalIndex(portal);
            scene.SetPortalOpen(portal, component->IsEffectivelyOpen());
        }
    }
}

namespace {

// Created on first use and kept until the process ends, so its address can be compared at shutdown
// to tell whether it is the one installed.
occlusion::StandInRuntime& StandIn()
{
    static occlusion::StandInRuntime runtime;
    return runtime;
}

} // namespace

void InitializeSceneSettingsClass()
{
    CreateRendererScene();
    // A runtime installed earlier is kept; the built-in one only fills the gap.
    if (occlusion::GetRuntime() == nullptr)
        occlusion::SetRuntime(&StandIn());
}

void CleanupSceneSettingsClass()
{
    // The scene is destroyed while the runtime is still installed. A runtime other than the
    // built-in one stays in place afterwards.
    ReleaseRendererScene();
    if (occlusion::GetRuntime() == &StandIn())
        occlusion::SetRuntime(nullptr);
}

SceneSettings* GetSceneSettings()
{
    GameManager* manager = ManagerFromSlot(kSceneSettingsSlot);
    // The class is checked because the static_cast below would accept whatever manager occupies
    // the slot.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::SceneSettings)
        return nullptr;
    return static_cast<SceneSettings*>(manager);
}

void DeclareSceneSettingsClass()
{
    Object::DeclareBaseClass(ClassIDs::LevelGameManager);
    Object::AddClassRecord(ClassIDs::SceneSettings, ClassIDs::LevelGameManager, "SceneSettings",
                           sizeof(SceneSettings), &ProduceObject<SceneSettings>, false);
}
