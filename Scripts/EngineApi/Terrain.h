#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

class GameObject;
class Material;

// The terrain component. Its settings live in its own serialized fields,
// which are the authority: the engine terrain instance behind it is made on
// the first use of the instance handle and given every setting then, and
// each getter puts the field's value back into the instance when the two
// differ. The engine value is never copied into a field.
class Terrain : public ScriptBehaviour {
public:
    // The default settings (no data, no material).
    Terrain();

    // The engine instance, made (and given every setting, in field order) on
    // first use. Every member that passes the handle goes through here.
    void* get_instanceHandle();
    void set_instanceHandle(void* value);

    // ---- Settings ----
    TerrainData* get_terrainData();
    void set_terrainData(TerrainData* value);
    float get_treeDistance();
    void set_treeDistance(float value);
    float get_treeBillboardDistance();
    void set_treeBillboardDistance(float value);
    float get_treeCrossFadeLength();
    void set_treeCrossFadeLength(float value);
    int32_t get_treeMaximumFullLODCount();
    void set_treeMaximumFullLODCount(int32_t value);
    float get_detailObjectDistance();
    void set_detailObjectDistance(float value);
    float get_detailObjectDensity();
    void set_detailObjectDensity(float value);
    float get_heightmapPixelError();
    void set_heightmapPixelError(float value);
    float get_basemapDistance();
    void set_basemapDistance(float value);
    int32_t get_heightmapMaximumLOD();
    void set_heightmapMaximumLOD(int32_t value);
    bool get_castShadows();
    void set_castShadows(bool value);
    int32_t get_lightmapIndex();
    void set_lightmapIndex(int32_t value);
    int32_t get_lightmapSize();
    void set_lightmapSize(int32_t value);
    bool get_drawTreesAndFoliage();
    void set_drawTreesAndFoliage(bool value);
    bool get_collectDetailPatches();
    void set_collectDetailPatches(bool value);
    Material* get_materialTemplate();
    void set_materialTemplate(Material* value);

    // The basemap distance under a second name.
    float get_basemapDistanceAlias() { return get_basemapDistance(); }
    void set_basemapDistanceAlias(float value) { set_basemapDistance(value); }
    void AssignLightmapIndex(int32_t index) { set_lightmapIndex(index); }
    // Moves the lightmap index by `offset`.
    void OffsetLightmapIndex(int32_t offset) { set_lightmapIndex(offset + get_lightmapIndex()); }

    // Kept by the instance only.
    int32_t get_editorRenderFlags();
    void set_editorRenderFlags(int32_t value);

    // ---- Operations ----
    // The terrain's height under a world position.
    float SampleHeight(Vector3 worldPosition);
    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(TreeInstance instance);
    // Null or dead neighbours pass no instance.
    void SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    Vector3 GetPosition();
    void Flush();
    void RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex);

    // ---- Messages ----
    void OnTerrainChanged(int32_t flags);
    // Joins the engine's active terrains.
    void OnEnable();
    // Leaves them.
    void OnDisable();
    // Disables, releases the instance and forgets it: a later use makes a
    // fresh one from the fields.
    void OnDestroy();

    // ---- Active terrains ----
    // The first enabled terrain, or null.
    static Terrain* get_activeTerrain();
    // A new array of the enabled terrains.
    static Array<Terrain*>* get_activeTerrains();
    // A new static game object with a terrain and a terrain collider, both
    // given `data` (the collider first), the terrain then enabled.
    static GameObject* CreateTerrainObject(TerrainData* data);
    // Disables the active terrains without data, and disables and re-enables
    // those whose data does not count their game object as a user.
    static void ReattachTerrainData();

    // Serialized settings, in this order.
    TerrainData* m_TerrainData;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int32_t m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    float m_HeightmapPixelError;
    float m_BasemapDistance;
    int32_t m_HeightmapMaximumLOD;
    bool m_CastShadows;
    int32_t m_LightmapIndex;
    int32_t m_LightmapSize;
    bool m_DrawTreesAndFoliage;
    bool m_CollectDetailPatches;
    Material* m_MaterialTemplate;
    // Not serialized: zero until the instance exists.
    void* m_TerrainInstance;

private:
    void MakeSureObjectIsAlive();
};

}  // namespace OrvaneEngine
