#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"

class Camera;
class DetailRenderer;
class GameObject;
class Material;
class TerrainData;
class TerrainRenderer;
class TreeRenderer;
struct TreeInstance;

// The renderers one camera draws a terrain with, and the frame it last asked for them.
struct TerrainRenderers {
    PPtr<Camera> camera;
    std::unique_ptr<TerrainRenderer> heightmap;
    std::unique_ptr<TreeRenderer> trees;
    std::unique_ptr<DetailRenderer> details;
    int32_t lastUsedFrame = 0;

    TerrainRenderers();
    TerrainRenderers(TerrainRenderers&&) noexcept;
    TerrainRenderers& operator=(TerrainRenderers&&) noexcept;
    // Destroys trees, heightmap and details in that order.
    ~TerrainRenderers();
};

// The native side of a script terrain component: its rendering settings, its
// terrain data, the four terrains beside it and one renderer set per camera
// that drew it lately. No engine object: it lives from the component's
// construction call to its cleanup call. Main thread only.
//
// The terrain module keeps the set of live instances; scripts hand an
// instance over as a raw pointer, which is accepted only when IsLive says so.
// A cleaned-up instance is taken out of every live instance's neighbour links.
class TerrainInstance {
public:
    // Editor render flags.
    static constexpr int kDrawHeightmap = 1;
    static constexpr int kDrawTrees = 2;
    static constexpr int kDrawDetails = 4;
    // Frames a renderer set outlives its last use.
    static constexpr uint32_t kRendererExpiryFrames = 100;

    explicit TerrainInstance(GameObject* gameObject);
    ~TerrainInstance();
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    // Whether the pointer is an instance constructed and not yet destroyed.
    // Every script call on a terrain asks: a scan inline in the caller.
    static bool IsLive(const void* instance)
    {
        for (const void* live : s_LiveInstances)
            if (live == instance)
                return true;
        return false;
    }

    // Adds the game object to the data's users and registers with the terrain manager.
    void OnEnable();
    // Unregisters, leaves the data's users and flushes.
    void OnDisable();
    // Destroys every renderer set.
    void Flush();
    // Drops the sets of vanished cameras and of those unused for more than 100 frames.
    void ExpireRenderers();
    // Applies the change flags received since the last cull.
    void ApplyPendingChanges();
    // The current camera's set, made when missing; null when the camera does
    // not see the layer or the terrain data does not resolve.
    TerrainRenderers* GetOrCreateRenderers();
    // The current camera's heightmap renderer; never creates one.
    TerrainRenderer* GetRendererForCurrentCamera() const;
    // "OnTerrainChanged": 16 drops dirty detail patches now, 8 flushes and
    // keeps nothing, the rest waits for the next cull.
    void OnTerrainChanged(int flags);
    void ApplyDelayedHeightmapModification();
    // Height at the world position above the terrain's origin (its y not added).
    float SampleHeight(const Vector3f& worldPosition) const;
    void AddTreeInstance(const TreeInstance& instance);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    GameObject* GetGameObject() const;
    // The transform's world position (the cached position without a transform).
    Vector3f GetPosition() const;
    // The layer of the game object (0 without one).
    int GetLayer() const;
    const Vector3f& GetCachedPosition() const { return m_CachedPosition; }
    void SetCachedPosition(const Vector3f& position) { m_CachedPosition = position; }

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> data) { m_TerrainData = data; }
    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int value) { m_HeightmapMaximumLOD = value; }
    float GetBasemapDistance() const { return m_BasemapDistance; }
    void SetBasemapDistance(float value) { m_BasemapDistance = value; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // Stored and given to every renderer of every set.
    void SetLightmapIndex(int index);
    // The lightmap size is fixed: the setter changes nothing.
    int GetLightmapSize() const { return kLightmapSize; }
    void SetLightmapSize(int) {}
    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    void SetTreeBillboardDistance(float value) { m_TreeBillboardDistance = value; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    void SetTreeCrossFadeLength(float value) { m_TreeCrossFadeLength = value; }
    int GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeMaximumFullLODCount(int value) { m_TreeMaximumFullLODCount = value; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Clamped to 0 … 1; a changed value reloads every detail renderer.
    void SetDetailObjectDensity(float value);
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool value) { m_CastShadows = value; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage; }
    void SetDrawTreesAndFoliage(bool value) { m_DrawTreesAndFoliage = value; }
    bool GetCollectDetailPatches() const { return m_CollectDetailPatches; }
    void SetCollectDetailPatches(bool value) { m_CollectDetailPatches = value; }
    PPtr<Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Material> material) { m_MaterialTemplate = material; }
    int GetEditorRenderFlags() const { return m_EditorRenderFlags; }
    void SetEditorRenderFlags(int flags) { m_EditorRenderFlags = flags; }
    int GetPendingChangeFlags() const { return m_PendingChangeFlags; }

    // In the order scripts pass them; each may be null.
    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    TerrainInstance* GetLeftNeighbor() const { return m_Left; }
    TerrainInstance* GetRightNeighbor() const { return m_Right; }
    TerrainInstance* GetBottomNeighbor() const { return m_Bottom; }
    TerrainInstance* GetTopNeighbor() const { return m_Top; }

    const LabeledArray<TerrainRenderers>& GetRendererSets() const { return m_Renderers; }

private:
    static constexpr int kLightmapSize = 1024;

    // The instances constructed and not yet destroyed (never null). A scene
    // holds a few terrains: a scan of a short array answers sooner than a
    // hash lookup.
    static std::vector<const void*> s_LiveInstances;

    TerrainData* ResolveTerrainData() const;
    bool CurrentCameraSeesLayer(const Camera* camera) const;
    TerrainRenderers* FindRenderers(const Camera* camera);
    void ReplaceTreeRenderers();
    void ForgetNeighbour(const TerrainInstance* gone);

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_CachedPosition;
    PPtr<GameObject> m_GameObject;
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    int m_LightmapIndex = -1;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    PPtr<Material> m_MaterialTemplate;
    TerrainInstance* m_Left = nullptr;
    TerrainInstance* m_Right = nullptr;
    TerrainInstance* m_Bottom = nullptr;
    TerrainInstance* m_Top = nullptr;
    int m_EditorRenderFlags = kDrawHeightmap | kDrawTrees | kDrawDetails;
    int m_PendingChangeFlags = 0;
    LabeledArray<TerrainRenderers> m_Renderers{LabelAllocator<TerrainRenderers>(MemoryLabel::DynamicArray)};
};
