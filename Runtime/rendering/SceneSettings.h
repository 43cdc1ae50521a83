#pragma once

#include "Runtime/core/managers/LevelGameManager.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"

class OcclusionPortal;
class Renderer;
class RendererScene;
namespace occlusion {
struct Data;
}

// The level's baked occlusion data (ClassID 29, manager slot 17): the block
// the occlusion runtime loads, the static renderers its objects' user indices
// select and the portals its portals' user indices select (counted after the
// renderers). Loading it makes the renderer scene rebuild its static nodes
// from the data at the next camera; destroying it makes the scene drop its
// occlusion state before the data goes. Main thread only.
//
// Serialized after the manager fields: "m_PVSData" (bytes, aligned to 4),
// "m_PVSObjectsArray" (PPtr<Renderer>), "m_PVSPortalsArray"
// (PPtr<OcclusionPortal>).
class SceneSettings : public LevelGameManager {
public:
    SceneSettings(MemoryLabel label, ObjectCreationMode mode);
    // Drops the renderer scene's occlusion state when it uses this data, then
    // releases the data.
    ~SceneSettings() override;

    ClassID GetClassID() const override;
    // The renderer scene rebuilds from this data at its next camera.
    void OnAwake(int32_t mode) override;
    // Writes the block the data was loaded from (empty without data).
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Releases the held data and loads the block: an empty block, no runtime,
    // a block the runtime refuses or one of a deprecated format (with "Loading
    // deprecated Occlusion Culling is not supported. Please rebake the
    // occlusion culling data.") leave none.
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const occlusion::Data* GetOcclusionData() const { return m_Data; }
    // Loads the block as TransferRead does.
    void SetOcclusionData(const uint8_t* bytes, size_t size);

    // Hands the data and the renderers to the scene and gives each portal the
    // index of its gate, opened as the portal says. Nothing without data.
    void ApplyTo(RendererScene& scene) const;

    LabeledArray<PPtr<Renderer>> m_PVSObjectsArray;
    LabeledArray<PPtr<OcclusionPortal>> m_PVSPortalsArray;

private:
    void ReleaseData();

    occlusion::Data* m_Data = nullptr;
    // The block the data was loaded from, written back as it was.
    LabeledArray<uint8_t> m_Block;
};

// The level's scene settings (manager slot 17), or null.
SceneSettings* GetSceneSettings();

// Register callback: ("SceneSettings", 29, base LevelGameManager).
void DeclareSceneSettingsClass();
// Class start-up: creates the renderer scene and installs the built-in
// occlusion runtime when none is. Shutdown: destroys the scene and removes
// the built-in runtime.
void InitializeSceneSettingsClass();
void CleanupSceneSettingsClass();
