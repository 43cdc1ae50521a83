// The script-callable functions behind the script-side TerrainData (the
// heightmap's size and queries, the alphamap weights and the splat layers)
// and the script Terrain component's native instance: its life, settings and
// operations. The component hands the instance over as an IntPtr; only a live
// instance is accepted, anything else raises the null-reference exception.
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptComponentSearch.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/terrain/ITerrainManager.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainInstance.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"

// Pairs the C++ type with its class id, which the typed lookup in SelfTerrainData needs.
template <>
struct ScriptBindingClassID<TerrainData> {
    static constexpr ClassID value = ClassIDs::TerrainData;
};

// Needed because the Terrain component is itself a script behaviour: Construct resolves its self
// through this id.
template <>
struct ScriptBindingClassID<ScriptBehaviour> {
    static constexpr ClassID value = ClassIDs::ScriptBehaviour;
};

namespace {

// The script splat prototype's fields, in order after the object header.
struct ScriptSplatPrototype : ScriptObject {
    // get_splatPrototypes writes these members straight into the script object, so their order,
    // types and sizes must match the script class. Adding or moving one here without the same
    // change there would write into the wrong fields.
    ScriptObject* texture;
    ScriptObject* normalMap;
    Vector2f tileSize;
    Vector2f tileOffset;
};

// Resolves self for every TerrainData function here; the result is dereferenced at once, so the
// checked lookup has to raise rather than return null.
TerrainData& SelfTerrainData(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<TerrainData>(self);
}

int32_t TerrainData_HasUser(ScriptObject* self, ScriptObject* user)
{
    // The user goes through the unchecked lookup, so a null one is passed to HasUser as a null
    // pointer instead of raising.
    return SelfTerrainData(self).HasUser(ScriptWrapperToObject<GameObject>(user)) ? 1 : 0;
}

int32_t TerrainData_get_heightmapWidth(ScriptObject* self)
{
    return SelfTerrainData(self).GetHeightmap().GetWidth();
}

// The height meant here is a number of samples in the heightmap grid, not an elevation; elevations
// come from GetHeight.
int32_t TerrainData_get_heightmapHeight(ScriptObject* self)
{
    return SelfTerrainData(self).GetHeightmap().GetHeightSamples();
}

void TerrainData_INTERNAL_get_heightmapScale(ScriptObject* self, Vector3f* value)
{
    *value = SelfTerrainData(self).GetHeightmap().GetScale();
}

void TerrainData_INTERNAL_get_size(ScriptObject* self, Vector3f* value)
{
    *value = SelfTerrainData(self).GetHeightmap().GetSize();
}

// Takes whole sample coordinates, while GetInterpolatedNormal below takes fractional ones; both
// hand them on unchanged.
float TerrainData_GetHeight(ScriptObject* self, int32_t x, int32_t y)
{
    return SelfTerrainData(self).GetHeightmap().GetHeight(x, y);
}

Vector3f TerrainData_GetInterpolatedNormal(ScriptObject* self, float x, float y)
{
    return SelfTerrainData(self).GetHeightmap().GetInterpolatedNormal(x, y);
}

// [row][column][layer]: the weight of each layer at texel (x + column, y + row).
ScriptArray* TerrainData_GetAlphamaps(ScriptObject* self, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const SplatDatabase& splats = SelfTerrainData(self).GetSplatDatabase();
    // Null means the request is acceptable; otherwise the text says what is wrong with it. The
    // check comes before the array is made, so a refused request allocates nothing.
    if (const char* error = SplatDatabase::CheckAlphamapRequest(x, y, width, height))
        ScriptApi::RaiseArgumentException("%s", error);
    // The innermost dimension is the number of splat layers, so it follows the terrain's data and
    // not the caller.
    const int layers = int(splats.GetSplatPrototypes().size());
    ScriptClass* single = ScriptApi::CheckNotNull(ScriptingManagerInstance().GetCommonClasses().floatSingle);
    // Rows come first and layers vary fastest. With width 2, height 3 and 4 layers there are 24
    // floats, and row 1, column 0, layer 2 sits at (1 * 2 + 0) * 4 + 2 = 10.
    ScriptArray* weights = ScriptApi::NewArray3D(single, sizeof(float), height, width, layers);
    // Widened to 64 bits before multiplying: 65536 * 65536 would not fit in 32. A product of 0, as
    // with no layers, leaves the array empty and skips the fill.
    if (int64_t(width) * height * layers > 0)
        splats.GetAlphamaps(x, y, width, height, reinterpret_cast<float*>(weights->Data()));
    return weights;
}

// One resolution serves as both width and height, since the alphamap is square; two rows below
// register this function.
int32_t TerrainData_get_alphamapResolution(ScriptObject* self)
{
    return SelfTerrainData(self).GetSplatDatabase().GetAlphamapResolution();
}

ScriptArray* TerrainData_get_splatPrototypes(ScriptObject* self)
{
    const std::vector<SplatPrototype>& prototypes = SelfTerrainData(self).GetSplatDatabase().GetSplatPrototypes();
    // A missing class stops the call here, before any array or element is made.
    ScriptClass* klass = ScriptApi::CheckNotNull(ScriptingManagerInstance().GetCommonClasses().splatPrototype);
    const int count = int(prototypes.size());
    // The elements are references, hence the pointer size; the objects themselves are made one by
    // one in the loop.
    ScriptArray* array = ScriptApi::NewArray(klass, sizeof(ScriptObject*), count);
    // A script class too small for the fields gets none written.
    const bool fits = ScriptApi::ClassInstanceSize(klass) >= int(sizeof(ScriptSplatPrototype));
    for (int i = 0; i < count; ++i) {
        ScriptObject* element = ScriptApi::NewObject(klass);
        // Both tests guard the direct writes below: there must be an object, and it must be large
        // enough to hold the last field.
        if (element != nullptr && fits) {
            const SplatPrototype& prototype = prototypes[size_t(i)];
            auto* fields = static_cast<ScriptSplatPrototype*>(element);
            // The native prototype holds references, which are resolved to objects first and then
            // turned into script wrappers.
            fields->texture = ObjectToScriptWrapper(prototype.texture.Resolve());
            fields->normalMap = ObjectToScriptWrapper(prototype.normalMap.Resolve());
            fields->tileSize = prototype.tileSize;
            fields->tileOffset = prototype.tileOffset;
        }
        // Stored whether or not the fields were written, so the array keeps one slot for each
        // native prototype and indices agree on both sides.
        ScriptApi::SetArrayElementObject(array, i, element);
    }
    return array;
}

// ---- Terrain ----

TerrainInstance& LiveTerrain(void* instance)
{
    // The test works on the untyped pointer, before the cast, because a stale one must not be used
    // as an instance. The raise has to leave the function, or the cast below would go ahead.
    if (!TerrainInstance::IsLive(instance))
        ScriptApi::RaiseNullReferenceForObject();
    return *static_cast<TerrainInstance*>(instance);
}

// The new instance is returned as a bare pointer that the script component keeps and passes back
// as the instance argument of later calls. Nothing here frees it except Cleanup, so each Construct
// needs its Cleanup.
void* Terrain_Construct(ScriptObject* self)
{
    ScriptBehaviour* behaviour = ScriptWrapperToObjectChecked<ScriptBehaviour>(self);
    return new TerrainInstance(behaviour->GetGameObjectPtr());
}

// A null instance is left alone, which lets a component without one be cleaned up. Any other must
// still be live, so a stale pointer raises instead of being deleted again.
void Terrain_Cleanup(ScriptObject*, void* instance)
{
    if (instance != nullptr)
        delete &LiveTerrain(instance);
}

// Self is ignored here and in most functions below; the instance pointer alone says which terrain
// is meant.
void Terrain_Internal_OnEnable(ScriptObject*, void* instance) { LiveTerrain(instance).OnEnable(); }
void Terrain_Internal_OnDisable(ScriptObject*, void* instance) { LiveTerrain(instance).OnDisable(); }
void Terrain_MakeSureObjectIsAlive(ScriptObject* self) { (void)ScriptWrapperToObject<ScriptBehaviour>(self); }

// The script Terrain on the instance's game object, or null.
ScriptObject* TerrainComponentOf(const TerrainInstance* instance)
{
    // The class is allowed to be missing here and simply gives null, unlike in get_activeTerrains,
    // where the array cannot be made without it.
    ScriptClass* klass = ScriptingManagerInstance().GetCommonClasses().terrain;
    GameObject* gameObject = instance != nullptr ? instance->GetGameObject() : nullptr;
    return klass != nullptr && gameObject != nullptr ? GetComponentOfClass(*gameObject, klass) : nullptr;
}

// Null has three causes: no terrain manager, no active terrain, or an active one whose game object
// carries no script Terrain.
ScriptObject* Terrain_get_activeTerrain()
{
    ITerrainManager* manager = TerrainManagerInterface();
    return manager != nullptr ? TerrainComponentOf(manager->GetActiveTerrain()) : nullptr;
}

ScriptArray* Terrain_get_activeTerrains()
{
    ITerrainManager* manager = TerrainManagerInterface();
    // Held by value, so the loop below walks a fixed list even if the manager's own one changes
    // meanwhile. Without a manager it is empty, and the script gets an empty array rather than
    // null.
    const std::vector<TerrainInstance*> terrains =
        manager != nullptr ? manager->GetActiveTerrains() : std::vector<TerrainInstance*>();
    ScriptClass* klass = ScriptApi::CheckNotNull(ScriptingManagerInstance().GetCommonClasses().terrain);
    ScriptArray* array = ScriptApi::NewArray(klass, sizeof(ScriptObject*), intptr_t(terrains.size()));
    // A terrain without a script component leaves a null in its slot instead of being skipped:
    // three active terrains always give length 3, perhaps {A, null, C}.
    for (size_t i = 0; i < terrains.size(); ++i)
        ScriptApi::SetArrayElementObject(array, int(i), TerrainComponentOf(terrains[i]));
    return array;
}

int32_t Terrain_GetEditorRenderFlags(ScriptObject*, void* t) { return LiveTerrain(t).GetEditorRenderFlags(); }
void Terrain_SetEditorRenderFlags(ScriptObject*, void* t, int32_t v) { LiveTerrain(t).SetEditorRenderFlags(v); }

// The instance holds a reference to its data, which is resolved on each call before the wrapper is
// looked up.
ScriptObject* Terrain_Internal_GetTerrainData(ScriptObject*, void* t)
{
    return ObjectToScriptWrapper(LiveTerrain(t).GetTerrainData().Resolve());
}

// The wrapper's instance id, unchecked: 0 for null.
void Terrain_Internal_SetTerrainData(ScriptObject*, void* t, ScriptObject* data)
{
    // Only the id is stored and nothing is resolved at this point; that happens when the reference
    // is read, as in the getter above.
    LiveTerrain(t).SetTerrainData(PPtr<TerrainData>(ScriptApi::WrapperInstanceID(data)));
}

ScriptObject* Terrain_Internal_GetMaterialTemplate(ScriptObject*, void* t)
{
    return ObjectToScriptWrapper(LiveTerrain(t).GetMaterialTemplate().Resolve());
}

void Terrain_Internal_SetMaterialTemplate(ScriptObject*, void* t, ScriptObject* material)
{
    // Unlike the terrain data, the material is looked up first, so a null or destroyed one is
    // stored as an empty reference.
    LiveTerrain(t).SetMaterialTemplate(PPtr<Material>(ScriptWrapperToObject<Material>(material)));
}

// The plain settings: a getter and a setter each over the instance's own pair.
#define TERRAIN_SETTING(Name, Type)                                                                         \
    Type Terrain_Internal_Get##Name(ScriptObject*, void* t) { return LiveTerrain(t).Get##Name(); }                \
    void Terrain_Internal_Set##Name(ScriptObject*, void* t, Type value) { LiveTerrain(t).Set##Name(value); }
// Flags cross to the script side as 32-bit integers. The getter gives exactly 1 or 0, and the
// setter takes any value other than 0 as true, so 2 counts as true.
#define TERRAIN_FLAG(Name)                                                                                  \
    int32_t Terrain_Internal_Get##Name(ScriptObject*, void* t) { return LiveTerrain(t).Get##Name() ? 1 : 0; }     \
    void Terrain_Internal_Set##Name(ScriptObject*, void* t, int32_t value) { LiveTerrain(t).Set##Name(value != 0); }

// TreeDistance becomes Terrain_Internal_GetTreeDistance and Terrain_Internal_SetTreeDistance,
// which call the instance's GetTreeDistance and SetTreeDistance. A new setting needs a line here
// and a matching TERRAIN_SETTING_ROWS line below.
TERRAIN_SETTING(TreeDistance, float)
TERRAIN_SETTING(TreeBillboardDistance, float)
TERRAIN_SETTING(TreeCrossFadeLength, float)
TERRAIN_SETTING(TreeMaximumFullLODCount, int32_t)
TERRAIN_SETTING(DetailObjectDistance, float)
TERRAIN_SETTING(DetailObjectDensity, float)
TERRAIN_SETTING(HeightmapPixelError, float)
TERRAIN_SETTING(HeightmapMaximumLOD, int32_t)
TERRAIN_SETTING(BasemapDistance, float)
TERRAIN_SETTING(LightmapIndex, int32_t)
TERRAIN_SETTING(LightmapSize, int32_t)
TERRAIN_FLAG(CastShadows)
TERRAIN_FLAG(DrawTreesAndFoliage)
TERRAIN_FLAG(CollectDetailPatches)

#undef TERRAIN_SETTING
#undef TERRAIN_FLAG

float Terrain_INTERNAL_CALL_Internal_SampleHeight(ScriptObject*, void* t, const Vector3f* position)
{
    // The position arrives by pointer and is read without a test, so the caller must pass a valid
    // one.
    return LiveTerrain(t).SampleHeight(*position);
}

void Terrain_Internal_ApplyDelayedHeightmapModification(ScriptObject*, void* t)
{
    LiveTerrain(t).ApplyDelayedHeightmapModification();
}

void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(ScriptObject*, void* t, const TreeInstance* tree)
{
    // The script's value is read in place as a native TreeInstance, so both sides must agree on
    // its layout.
    LiveTerrain(t).AddTreeInstance(*tree);
}

// Null neighbours are allowed; any other must be live.
TerrainInstance* NeighbourTerrain(void* instance) { return instance != nullptr ? &LiveTerrain(instance) : nullptr; }

void Terrain_Internal_SetNeighbors(ScriptObject*, void* t, void* left, void* top, void* right, void* bottom)
{
    // All four neighbours are checked before SetNeighbors runs, so one dead neighbour raises and
    // leaves the existing links as they were. The order is left, top, right, bottom throughout.
    LiveTerrain(t).SetNeighbors(NeighbourTerrain(left), NeighbourTerrain(top), NeighbourTerrain(right), NeighbourTerrain(bottom));
}

Vector3f Terrain_Internal_GetPosition(ScriptObject*, void* t) { return LiveTerrain(t).GetPosition(); }
void Terrain_Internal_Flush(ScriptObject*, void* t) { LiveTerrain(t).Flush(); }

void Terrain_INTERNAL_CALL_Internal_RemoveTrees(ScriptObject*, void* t, const Vector2f* position, float radius,
                                                int32_t prototypeIndex)
{
    // The radius and prototype index go on unchanged; what a given index selects is up to the
    // instance.
    LiveTerrain(t).RemoveTrees(*position, radius, prototypeIndex);
}

void Terrain_Internal_OnTerrainChanged(ScriptObject*, void* t, int32_t flags) { LiveTerrain(t).OnTerrainChanged(flags); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::HasUser", &TerrainData_HasUser);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_heightmapWidth", &TerrainData_get_heightmapWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_heightmapHeight", &TerrainData_get_heightmapHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::INTERNAL_get_heightmapScale",
                       &TerrainData_INTERNAL_get_heightmapScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::INTERNAL_get_size", &TerrainData_INTERNAL_get_size);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::GetHeight", &TerrainData_GetHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::GetInterpolatedNormal", &TerrainData_GetInterpolatedNormal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::GetAlphamaps", &TerrainData_GetAlphamaps);
// Width and height share one function, so the two always agree.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_alphamapWidth", &TerrainData_get_alphamapResolution);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_alphamapHeight", &TerrainData_get_alphamapResolution);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_splatPrototypes", &TerrainData_get_splatPrototypes);

// Makes the script name and the function name from one word, so a function must be called Terrain_
// followed by the exact script method name.
#define TERRAIN_ROW(Name) ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Terrain::" #Name, &Terrain_##Name)
// The last row has no semicolon because the line that uses the macro supplies it.
#define TERRAIN_SETTING_ROWS(Name)  \
    TERRAIN_ROW(Internal_Get##Name); \
    TERRAIN_ROW(Internal_Set##Name)

TERRAIN_ROW(Construct);
TERRAIN_ROW(Cleanup);
TERRAIN_ROW(Internal_OnEnable);
TERRAIN_ROW(Internal_OnDisable);
TERRAIN_ROW(MakeSureObjectIsAlive);
TERRAIN_ROW(get_activeTerrain);
TERRAIN_ROW(get_activeTerrains);
TERRAIN_ROW(GetEditorRenderFlags);
TERRAIN_ROW(SetEditorRenderFlags);
// This pair and MaterialTemplate are written out by hand above, as they deal in object references,
// but their names follow the same pattern and fit the same macro.
TERRAIN_SETTING_ROWS(TerrainData);
TERRAIN_SETTING_ROWS(TreeDistance);
TERRAIN_SETTING_ROWS(TreeBillboardDistance);
TERRAIN_SETTING_ROWS(TreeCrossFadeLength);
TERRAIN_SETTING_ROWS(TreeMaximumFullLODCount);
TERRAIN_SETTING_ROWS(DetailObjectDistance);
TERRAIN_SETTING_ROWS(DetailObjectDensity);
TERRAIN_SETTING_ROWS(HeightmapPixelError);
TERRAIN_SETTING_ROWS(HeightmapMaximumLOD);
TERRAIN_SETTING_ROWS(BasemapDistance);
TERRAIN_SETTING_ROWS(LightmapIndex);
TERRAIN_SETTING_ROWS(LightmapSize);
TERRAIN_SETTING_ROWS(CastShadows);
TERRAIN_SETTING_ROWS(MaterialTemplate);
TERRAIN_SETTING_ROWS(DrawTreesAndFoliage);
TERRAIN_SETTING_ROWS(CollectDetailPatches);
// The INTERNAL_CALL_ prefix is part of the registered script name, so it must stay in both the row
// and the function.
TERRAIN_ROW(INTERNAL_CALL_Internal_SampleHeight);
TERRAIN_ROW(Internal_ApplyDelayedHeightmapModification);
TERRAIN_ROW(INTERNAL_CALL_Internal_AddTreeInstance);
TERRAIN_ROW(Internal_SetNeighbors);
TERRAIN_ROW(Internal_GetPosition);
TERRAIN_ROW(Internal_Flush);
TERRAIN_ROW(INTERNAL_CALL_Internal_RemoveTrees);
TERRAIN_ROW(Internal_OnTerrainChanged);

#undef TERRAIN_SETTING_ROWS
#undef TERRAIN_ROW
