/*
 * Keeps a terrain's settings in script fields and mirrors them into an engine-side instance
 * reached through a handle. The instance is made on first need: TerrainHandle checks the object,
 * then returns the stored handle or has MakeTerrainInstance construct one and push all sixteen
 * settings into it. The fields decide: a setter writes the field and then the instance, and a
 * getter returns the field and corrects an instance that disagrees. OnDestroy cleans the instance
 * up and clears the handle.
 */
#include "Scripts/EngineApi/Terrain.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"

namespace OrvaneEngine {

namespace {

// How a setting crosses to the engine: flags as 32-bit ints, the rest as is.
template <class T>
struct SettingWire {
    using Type = T;
    static T To(T value) { return value; }
    // An exact comparison, for floats too. NaN equals nothing, so a field holding it is sent to
    // the engine again on each read.
    static bool Same(T field, T engine) { return field == engine; }
};

template <>
struct SettingWire<bool> {
    using Type = int32_t;
    static int32_t To(bool value) { return value ? 1 : 0; }
    // Any non-zero answer counts as true: an engine value of 2 matches a true field and causes no
    // write.
    static bool Same(bool field, int32_t engine) { return field == (engine != 0); }
};

// Compares through Object::op_Equality, so the engine's own idea of equal objects, not the raw
// pointer, decides whether the setting is written back.
template <>
struct SettingWire<TerrainData*> {
    using Type = TerrainData*;
    static TerrainData* To(TerrainData* value) { return value; }
    static bool Same(TerrainData* field, TerrainData* engine) { return Object::op_Equality(field, engine); }
};

// A specialisation matches one exact pointer type, so materials need their own. A setting of
// another object type without one would fall back to comparing raw pointers.
template <>
struct SettingWire<Material*> {
    using Type = Material*;
    static Material* To(Material* value) { return value; }
    static bool Same(Material* field, Material* engine) { return Object::op_Equality(field, engine); }
};

// The void* is the instance handle, System.IntPtr in the signature text. The terrain goes first,
// as the object the method is called on.
template <class T>
using SettingGetter = ScriptCallable<typename SettingWire<T>::Type(Terrain*, void*)>;
template <class T>
using SettingSetter = ScriptCallable<void(Terrain*, void*, typename SettingWire<T>::Type)>;

// Shared by TerrainHandle and the member of the same name. At namespace scope it needs no
// first-use test in the code that TerrainHandle is inlined into.
ScriptCallable<void(Terrain*)> s_MakeSureObjectIsAlive("OrvaneEngine.Terrain::MakeSureObjectIsAlive()");

// Makes the instance and gives it every setting, in field order.
void* MakeTerrainInstance(Terrain* self);

// The instance handle as get_instanceHandle gives it. The engine's check and
// the handle of an instance already made are all a setting read passes
// through, so the readers take them inline; making the instance is out of line.
[[gnu::always_inline]] inline void* TerrainHandle(Terrain* self)
{
    // Comes before the stored handle is looked at, so a terrain that already has an instance is
    // checked on each use as well.
    s_MakeSureObjectIsAlive(self);
    void* handle = self->m_TerrainInstance;
    return handle != nullptr ? handle : MakeTerrainInstance(self);
}

// The field's value, put back into the instance when the engine's differs.
template <class T>
[[gnu::always_inline]] inline T ReadSetting(Terrain* self, const T& field, SettingGetter<T>& get,
                                            SettingSetter<T>& set)
{
    // Copied first, because field refers into the terrain: the comparison, the write-back and the
    // result then all use one value, whatever the engine calls do to the field.
    const T value = field;
    void* handle = TerrainHandle(self);
    // A read can therefore write. With m_TreeDistance at 5000 and an engine value of 2000, the
    // engine is set to 5000 and 5000 is returned. If the engine keeps another value than the one
    // sent, the write is repeated on each read and the getter still returns the field.
    if (!SettingWire<T>::Same(value, get(self, handle)))
        set(self, handle, SettingWire<T>::To(value));
    return value;
}

template <class T>
void WriteSetting(Terrain* self, T& field, T value, SettingSetter<T>& set)
{
    // Stored before the handle is fetched: on first use MakeTerrainInstance pushes the fields and
    // has to find the new value there. The setter then sends that value once more. If the check in
    // TerrainHandle raises, the field has already changed.
    field = value;
    set(self, TerrainHandle(self), SettingWire<T>::To(value));
}

// A neighbour's instance, or none for a null or dead one.
void* NeighbourHandle(Terrain* neighbour)
{
    // A live neighbour that has no instance yet gets one made here.
    return Object::op_Implicit(neighbour) ? neighbour->get_instanceHandle() : nullptr;
}

}  // namespace

// The row pair of each setting, one getter and one setter each.
#define TERRAIN_SETTING(property, Row, field, T, signature)                                                 \
    namespace {                                                                                             \
    SettingGetter<T> s_Get##Row("OrvaneEngine.Terrain::Internal_Get" #Row "(System.IntPtr)");               \
    SettingSetter<T> s_Set##Row("OrvaneEngine.Terrain::Internal_Set" #Row "(System.IntPtr," signature ")"); \
    }                                                                                                       \
    T Terrain::get_##property() { return ReadSetting<T>(this, field, s_Get##Row, s_Set##Row); }             \
    void Terrain::set_##property(T value) { WriteSetting<T>(this, field, value, s_Set##Row); }

// Row becomes part of the engine names: TreeDistance gives s_GetTreeDistance and
// "Internal_GetTreeDistance(System.IntPtr)". The script type is spelled out because it can differ
// from the wire type; a bool is System.Boolean in the signature but crosses as int32_t.
// MakeTerrainInstance lists the setters by hand, so a new row needs a line there too; without it,
// a new instance would lack the setting until its property is first read or written.
TERRAIN_SETTING(terrainData, TerrainData, m_TerrainData, TerrainData*, "OrvaneEngine.TerrainData")
TERRAIN_SETTING(treeDistance, TreeDistance, m_TreeDistance, float, "System.Single")
TERRAIN_SETTING(treeBillboardDistance, TreeBillboardDistance, m_TreeBillboardDistance, float, "System.Single")
TERRAIN_SETTING(treeCrossFadeLength, TreeCrossFadeLength, m_TreeCrossFadeLength, float, "System.Single")
TERRAIN_SETTING(treeMaximumFullLODCount, TreeMaximumFullLODCount, m_TreeMaximumFullLODCount, int32_t, "System.Int32")
TERRAIN_SETTING(detailObjectDistance, DetailObjectDistance, m_DetailObjectDistance, float, "System.Single")
TERRAIN_SETTING(detailObjectDensity, DetailObjectDensity, m_DetailObjectDensity, float, "System.Single")
TERRAIN_SETTING(heightmapPixelError, HeightmapPixelError, m_HeightmapPixelError, float, "System.Single")
TERRAIN_SETTING(basemapDistance, BasemapDistance, m_BasemapDistance, float, "System.Single")
TERRAIN_SETTING(heightmapMaximumLOD, HeightmapMaximumLOD, m_HeightmapMaximumLOD, int32_t, "System.Int32")
TERRAIN_SETTING(castShadows, CastShadows, m_CastShadows, bool, "System.Boolean")
TERRAIN_SETTING(lightmapIndex, LightmapIndex, m_LightmapIndex, int32_t, "System.Int32")
TERRAIN_SETTING(lightmapSize, LightmapSize, m_LightmapSize, int32_t, "System.Int32")
TERRAIN_SETTING(drawTreesAndFoliage, DrawTreesAndFoliage, m_DrawTreesAndFoliage, bool, "System.Boolean")
TERRAIN_SETTING(collectDetailPatches, CollectDetailPatches, m_CollectDetailPatches, bool, "System.Boolean")
TERRAIN_SETTING(materialTemplate, MaterialTemplate, m_MaterialTemplate, Material*, "OrvaneEngine.Material")

#undef TERRAIN_SETTING

Terrain::Terrain()
    : m_TerrainData(nullptr),
      m_TreeDistance(5000.0f),
      m_TreeBillboardDistance(50.0f),
      m_TreeCrossFadeLength(5.0f),
      m_TreeMaximumFullLODCount(50),
      m_DetailObjectDistance(80.0f),
      m_DetailObjectDensity(1.0f),
      m_HeightmapPixelError(5.0f),
      m_BasemapDistance(1000.0f),
      m_HeightmapMaximumLOD(0),
      m_CastShadows(true),
      m_LightmapIndex(-1),
      m_LightmapSize(1024),
      m_DrawTreesAndFoliage(true),
      m_CollectDetailPatches(true),
      m_MaterialTemplate(nullptr),
      m_TerrainInstance(nullptr)
{
}

void Terrain::MakeSureObjectIsAlive() { s_MakeSureObjectIsAlive(this); }

// Not a plain read: the first call constructs the instance. The same holds for members that seem
// only to ask something, such as GetPosition and SampleHeight.
void* Terrain::get_instanceHandle() { return TerrainHandle(this); }

namespace {

// Runs whenever m_TerrainInstance is null: on first use, and again if the terrain is used after
// OnDestroy or after the handle was set to null.
[[gnu::noinline]] void* MakeTerrainInstance(Terrain* self)
{
    static ScriptCallable<void*(Terrain*)> construct("OrvaneEngine.Terrain::Construct()");
    void* handle = construct(self);
    // Stored before the settings are pushed. Should a setter lead back into this terrain,
    // TerrainHandle then finds the handle and does not construct a second instance.
    self->m_TerrainInstance = handle;
    // The callables are used directly here; the set_ members would repeat the check and the handle
    // lookup for each setting.
    s_SetTerrainData(self, handle, self->m_TerrainData);
    s_SetTreeDistance(self, handle, self->m_TreeDistance);
    s_SetTreeBillboardDistance(self, handle, self->m_TreeBillboardDistance);
    s_SetTreeCrossFadeLength(self, handle, self->m_TreeCrossFadeLength);
    s_SetTreeMaximumFullLODCount(self, handle, self->m_TreeMaximumFullLODCount);
    s_SetDetailObjectDistance(self, handle, self->m_DetailObjectDistance);
    s_SetDetailObjectDensity(self, handle, self->m_DetailObjectDensity);
    s_SetHeightmapPixelError(self, handle, self->m_HeightmapPixelError);
    s_SetBasemapDistance(self, handle, self->m_BasemapDistance);
    s_SetHeightmapMaximumLOD(self, handle, self->m_HeightmapMaximumLOD);
    s_SetCastShadows(self, handle, SettingWire<bool>::To(self->m_CastShadows));
    s_SetLightmapIndex(self, handle, self->m_LightmapIndex);
    s_SetLightmapSize(self, handle, self->m_LightmapSize);
    s_SetDrawTreesAndFoliage(self, handle, SettingWire<bool>::To(self->m_DrawTreesAndFoliage));
    s_SetCollectDetailPatches(self, handle, SettingWire<bool>::To(self->m_CollectDetailPatches));
    s_SetMaterialTemplate(self, handle, self->m_MaterialTemplate);
    return handle;
}

}  // namespace

// Only swaps the stored handle: the former instance is not cleaned up and the fields are not
// pushed into the new one. They reach it one at a time, as the property getters and setters run.
// Null makes the next use construct a fresh instance.
void Terrain::set_instanceHandle(void* value) { m_TerrainInstance = value; }

// No field stands behind these flags. They live in the engine instance alone, and
// MakeTerrainInstance does not pass them to a new one.
int32_t Terrain::get_editorRenderFlags()
{
    static ScriptCallable<int32_t(Terrain*, void*)> call("OrvaneEngine.Terrain::GetEditorRenderFlags(System.IntPtr)");
    return call(this, get_instanceHandle());
}

void Terrain::set_editorRenderFlags(int32_t value)
{
    static ScriptCallable<void(Terrain*, void*, int32_t)> call(
        "OrvaneEngine.Terrain::SetEditorRenderFlags(System.IntPtr,System.Int32)");
    call(this, get_instanceHandle(), value);
}

float Terrain::SampleHeight(Vector3 worldPosition)
{
    static ScriptCallable<float(Terrain*, void*, Vector3*)> call(
        "OrvaneEngine.Terrain::INTERNAL_CALL_Internal_SampleHeight(OrvaneEngine.Terrain,System.IntPtr,"
        "OrvaneEngine.Vector3&)");
    // The INTERNAL_CALL_ signatures list the terrain as a parameter and take structs by reference,
    // so the address of the by-value parameter is passed.
    return call(this, get_instanceHandle(), &worldPosition);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    static ScriptCallable<void(Terrain*, void*)> call(
        "OrvaneEngine.Terrain::Internal_ApplyDelayedHeightmapModification(System.IntPtr)");
    call(this, get_instanceHandle());
}

void Terrain::AddTreeInstance(TreeInstance instance)
{
    static ScriptCallable<void(Terrain*, void*, TreeInstance*)> call(
        "OrvaneEngine.Terrain::INTERNAL_CALL_Internal_AddTreeInstance(OrvaneEngine.Terrain,System.IntPtr,"
        "OrvaneEngine.TreeInstance&)");
    // The engine is given the address of a local copy, so nothing it might write there reaches the
    // caller's tree.
    TreeInstance copy = instance;
    call(this, get_instanceHandle(), &copy);
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    static ScriptCallable<void(Terrain*, void*, void*, void*, void*, void*)> call(
        "OrvaneEngine.Terrain::Internal_SetNeighbors(System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr,"
        "System.IntPtr)");
    // Fetched one statement at a time because C++ leaves the evaluation order of call arguments
    // open, and each fetch can raise or construct an instance.
    void* self = get_instanceHandle();
    void* leftHandle = NeighbourHandle(left);
    void* topHandle = NeighbourHandle(top);
    void* rightHandle = NeighbourHandle(right);
    void* bottomHandle = NeighbourHandle(bottom);
    // All five handles are void*, so the compiler would not notice a swap; the order is this
    // terrain, left, top, right, bottom.
    call(this, self, leftHandle, topHandle, rightHandle, bottomHandle);
}

Vector3 Terrain::GetPosition()
{
    static ScriptCallable<Vector3(Terrain*, void*)> call("OrvaneEngine.Terrain::Internal_GetPosition(System.IntPtr)");
    return call(this, get_instanceHandle());
}

void Terrain::Flush()
{
    static ScriptCallable<void(Terrain*, void*)> call("OrvaneEngine.Terrain::Internal_Flush(System.IntPtr)");
    call(this, get_instanceHandle());
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    static ScriptCallable<void(Terrain*, void*, Vector2*, float, int32_t)> call(
        "OrvaneEngine.Terrain::INTERNAL_CALL_Internal_RemoveTrees(OrvaneEngine.Terrain,System.IntPtr,"
        "OrvaneEngine.Vector2&,System.Single,System.Int32)");
    call(this, get_instanceHandle(), &position, radius, prototypeIndex);
}

void Terrain::OnTerrainChanged(int32_t flags)
{
    static ScriptCallable<void(Terrain*, void*, int32_t)> call(
        "OrvaneEngine.Terrain::Internal_OnTerrainChanged(System.IntPtr,OrvaneEngine.TerrainChangedFlags)");
    // The flags cross as a plain int, though the signature text names the enum
    // TerrainChangedFlags.
    call(this, get_instanceHandle(), flags);
}

void Terrain::OnEnable()
{
    static ScriptCallable<void(Terrain*, void*)> call("OrvaneEngine.Terrain::Internal_OnEnable(System.IntPtr)");
    // For a terrain without an instance, fetching the handle constructs one and pushes the
    // settings, so the engine enables an instance that is already set up.
    call(this, get_instanceHandle());
}

void Terrain::OnDisable()
{
    static ScriptCallable<void(Terrain*, void*)> call("OrvaneEngine.Terrain::Internal_OnDisable(System.IntPtr)");
    call(this, get_instanceHandle());
}

void Terrain::OnDestroy()
{
    static ScriptCallable<void(Terrain*, void*)> call("OrvaneEngine.Terrain::Cleanup(System.IntPtr)");
    // Has to come before Cleanup, as disabling works on the instance that Cleanup takes away.
    OnDisable();
    call(this, get_instanceHandle());
    // Cleared so that no later call passes on the cleaned-up handle; a later use constructs a new
    // instance.
    m_TerrainInstance = nullptr;
}

Terrain* Terrain::get_activeTerrain()
{
    static ScriptCallable<Terrain*()> call("OrvaneEngine.Terrain::get_activeTerrain()");
    return call();
}

Array<Terrain*>* Terrain::get_activeTerrains()
{
    static ScriptCallable<Array<Terrain*>*()> call("OrvaneEngine.Terrain::get_activeTerrains()");
    return call();
}

namespace {

// The component of exactly class T on the game object; a missing one raises.
template <class T>
T* ComponentOfExactClass(GameObject* gameObject)
{
    Component* component = gameObject->GetComponent(ScriptCasts::TypeOf<T>());
    // The class must match exactly: a component of a class derived from T is refused just like a
    // missing one.
    if (component == nullptr || component->GetClass() != ScriptClassOf<T*>())
        ScriptApi::RaiseNullReferenceForObject();
    // Goes up to ScriptObject and down to T with no run-time check of its own, so it relies on the
    // class comparison above.
    return static_cast<T*>(static_cast<ScriptObject*>(component));
}

}  // namespace

GameObject* Terrain::CreateTerrainObject(TerrainData* data)
{
    Array<System::Type*>* components = Array<System::Type*>::New(2);
    (*components)[0] = ScriptCasts::TypeOf<Terrain>();
    (*components)[1] = ScriptCasts::TypeOf<TerrainCollider>();
    // Both component types are handed over at creation, which is why the lookups below can expect
    // to find them.
    GameObject* gameObject = GameObject::New(ScriptString::NewUtf8("Terrain"), components);
    gameObject->set_isStatic(true);
    Terrain* terrain = ComponentOfExactClass<Terrain>(gameObject);
    TerrainCollider* collider = ComponentOfExactClass<TerrainCollider>(gameObject);
    // The collider and the terrain share one data object, so the surface collided with and the one
    // drawn have the same source. A null is passed on to both.
    collider->set_terrainData(data);
    terrain->set_terrainData(data);
    // Comes last, so that the instance being enabled already has its data.
    terrain->OnEnable();
    return gameObject;
}

// Goes over the active terrains and brings each one's enabled state in line with its data: no data
// means disabled, data that does not list the game object as a user means disabled and enabled
// again, and the rest are left alone.
void Terrain::ReattachTerrainData()
{
    Array<Terrain*>* terrains = get_activeTerrains();
    // A null array is treated as an empty one.
    const int32_t count = terrains != nullptr ? terrains->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        Terrain* terrain = (*terrains)[uintptr_t(i)];
        // Read through the property, so an instance holding other data is corrected before it is
        // disabled or enabled.
        TerrainData* data = terrain->get_terrainData();
        if (Object::op_Equality(data, nullptr)) {
            terrain->OnDisable();
        } else if (!data->HasUser(terrain->get_gameObject())) {
            // The terrain is disabled first, so that the enabling that follows starts afresh with
            // the current data.
            terrain->OnDisable();
            terrain->OnEnable();
        }
    }
}

}  // namespace OrvaneEngine

using OrvaneEngine::SerializeField;

// The sixteen settings are saved with the component, but the handle is marked as not serialised:
// it is only meaningful in the running process. A loaded terrain starts with a null handle and
// builds its instance from the loaded fields on first use.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::Terrain, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(m_TerrainData, SerializeField),
    PRIVATE_FIELD(m_TreeDistance, SerializeField), PRIVATE_FIELD(m_TreeBillboardDistance, SerializeField),
    PRIVATE_FIELD(m_TreeCrossFadeLength, SerializeField), PRIVATE_FIELD(m_TreeMaximumFullLODCount, SerializeField),
    PRIVATE_FIELD(m_DetailObjectDistance, SerializeField), PRIVATE_FIELD(m_DetailObjectDensity, SerializeField),
    PRIVATE_FIELD(m_HeightmapPixelError, SerializeField), PRIVATE_FIELD(m_BasemapDistance, SerializeField),
    PRIVATE_FIELD(m_HeightmapMaximumLOD, SerializeField), PRIVATE_FIELD(m_CastShadows, SerializeField),
    PRIVATE_FIELD(m_LightmapIndex, SerializeField), PRIVATE_FIELD(m_LightmapSize, SerializeField),
    PRIVATE_FIELD(m_DrawTreesAndFoliage, SerializeField), PRIVATE_FIELD(m_CollectDetailPatches, SerializeField),
    PRIVATE_FIELD(m_MaterialTemplate, SerializeField), PRIVATE_FIELD(m_TerrainInstance, System::NonSerializedAttribute),
    METHOD(get_instanceHandle), METHOD(set_instanceHandle), METHOD(get_terrainData), METHOD(set_terrainData),
    METHOD(get_treeDistance), METHOD(set_treeDistance), METHOD(get_treeBillboardDistance),
    METHOD(set_treeBillboardDistance), METHOD(get_treeCrossFadeLength), METHOD(set_treeCrossFadeLength),
    METHOD(get_treeMaximumFullLODCount), METHOD(set_treeMaximumFullLODCount), METHOD(get_detailObjectDistance),
    METHOD(set_detailObjectDistance), METHOD(get_detailObjectDensity), METHOD(set_detailObjectDensity),
    METHOD(get_heightmapPixelError), METHOD(set_heightmapPixelError), METHOD(get_basemapDistance),
    METHOD(set_basemapDistance), METHOD(get_heightmapMaximumLOD), METHOD(set_heightmapMaximumLOD),
    METHOD(get_castShadows), METHOD(set_castShadows), METHOD(get_lightmapIndex), METHOD(set_lightmapIndex),
    METHOD(get_lightmapSize), METHOD(set_lightmapSize), METHOD(get_drawTreesAndFoliage),
    METHOD(set_drawTreesAndFoliage), METHOD(get_collectDetailPatches), METHOD(set_collectDetailPatches),
    METHOD(get_materialTemplate), METHOD(set_materialTemplate), METHOD(get_basemapDistanceAlias),
    METHOD(set_basemapDistanceAlias), METHOD(AssignLightmapIndex), METHOD(OffsetLightmapIndex),
    METHOD(get_editorRenderFlags), METHOD(set_editorRenderFlags), METHOD(SampleHeight),
    METHOD(ApplyDelayedHeightmapModification), METHOD(AddTreeInstance), METHOD(SetNeighbors), METHOD(GetPosition),
    METHOD(Flush), METHOD(RemoveTrees), METHOD(OnTerrainChanged), METHOD(OnEnable), METHOD(OnDisable),
    METHOD(OnDestroy), METHOD(get_activeTerrain), METHOD(get_activeTerrains), METHOD(CreateTerrainObject),
    METHOD(ReattachTerrainData));
