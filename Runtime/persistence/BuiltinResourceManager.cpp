/*
 * Maps the names of built-in assets to instance ids in the default resources file and loads the
 * objects on request. Runtime callbacks create and destroy the single table, which starts out
 * empty. Fill registers the rows and then sorts them by name and class id; Get relies on that
 * order for its binary search and resolves the entry it finds to an object.
 */
#include "Runtime/persistence/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/PersistentManager.h"

namespace {

struct BuiltinRow {
    const char* className;
    // The asset's id inside the resources file. Together with the file path it yields the instance
    // id, so it must match the file's contents.
    int32_t localID;
    const char* name;
};

// The built-in assets, in registration order.
constexpr BuiltinRow kBuiltinRows[] = {
    {"Shader", 17, "Internal-ErrorShader.shader"},
    {"Shader", 60, "Shadow-ScreenBlur.shader"},
    {"Shader", 61, "Camera-DepthTexture.shader"},
    {"Shader", 62, "Camera-DepthNormalTexture.shader"},
    {"Shader", 63, "Internal-PrePassLighting.shader"},
    {"Shader", 64, "Internal-PrePassCollectShadows.shader"},
    {"Shader", 65, "Internal-CombineDepthNormals.shader"},
    {"Shader", 66, "Internal-BlitCopy.shader"},
    {"Shader", 67, "Shadow-ScreenBlurRotated.shader"},
    {"Shader", 68, "Internal-Clear.shader"},
    {"Shader", 102, "Internal-Flare.shader"},
    {"Shader", 105, "Internal-Halo.shader"},
    {"Texture2D", 10001, "Soft.psd"},
    {"Shader", 9000, "Internal-GUITextureClip.shader"},
    {"Shader", 9001, "Internal-GUITextureClipText.shader"},
    {"Shader", 9002, "Internal-GUITexture.shader"},
    {"Shader", 9003, "Internal-GUITextureBlit.shader"},
    {"Material", 10100, "Arial.ttf"},
    {"Shader", 10101, "Font.shader"},
    {"Font", 10102, "Arial.ttf"},
    {"Texture2D", 10103, "Arial.ttf"},
    {"Mesh", 10202, "Cube.fbx"},
    {"Mesh", 10206, "New-Cylinder.fbx"},
    {"Mesh", 10207, "New-Sphere.fbx"},
    {"Mesh", 10208, "New-Capsule.fbx"},
    {"Mesh", 10209, "New-Plane.fbx"},
    {"Mesh", 10210, "Quad.fbx"},
    {"Mesh", 10211, "icosphere.fbx"},
    {"Mesh", 10212, "icosahedron.fbx"},
    {"Mesh", 10213, "pyramid.fbx"},
    {"Mesh", 10200, "Sphere.fbx"},
    {"Mesh", 10203, "Cylinder.fbx"},
    {"Mesh", 10204, "Plane.fbx"},
    {"Mesh", 10205, "Capsule.fbx"},
    {"Shader", 10753, "Sprites-Default.shader"},
    {"Material", 10754, "Sprites-Default.mat"},
    {"Shader", 10770, "UI/UI-Default.shader"},
    {"Shader", 10782, "UI/UI-DefaultFont.shader"},
    {"ScriptBehaviour", 11000, "GameSkin/GameSkin.guiskin"},
};

// The GUI skin's textures, local ids from kFirstSkinTextureID on, in order.
constexpr int32_t kFirstSkinTextureID = 11001;
// Position decides the local id: the first name gets 11001 and the 26th gets 11026, directly below
// the first dialog texture. Inserting or reordering names shifts the ids of those after them.
constexpr const char* kSkinTextureNames[] = {
    "GameSkin/box.png",
    "GameSkin/button active.png",
    "GameSkin/button hover.png",
    "GameSkin/button on hover.png",
    "GameSkin/button on.png",
    "GameSkin/button.png",
    "GameSkin/horizontal scrollbar thumb.png",
    "GameSkin/horizontal scrollbar.png",
    "GameSkin/horizontalslider.png",
    "GameSkin/slider thumb active.png",
    "GameSkin/slider thumb.png",
    "GameSkin/slidert humb hover.png",
    "GameSkin/toggle active.png",
    "GameSkin/toggle hover.png",
    "GameSkin/toggle on hover.png",
    "GameSkin/toggle on.png",
    "GameSkin/toggle on active.png",
    "GameSkin/toggle.png",
    "GameSkin/vertical scrollbar thumb.png",
    "GameSkin/vertical scrollbar.png",
    "GameSkin/verticalslider.png",
    "GameSkin/window on.png",
    "GameSkin/window.png",
    "GameSkin/textfield.png",
    "GameSkin/textfield on.png",
    "GameSkin/textfield hover.png",
};

// The user authorization dialog's own textures, local ids from
// kFirstDialogTextureID on, in order: its icon, then the box, button (normal,
// hover, active) and window backgrounds of the skin it builds for itself.
constexpr int32_t kFirstDialogTextureID = 11027;
// Ids are positional here too: the six names take 11027 to 11032.
constexpr const char* kDialogTextureNames[] = {
    "AuthorizationDialog/icon.png",
    "AuthorizationDialog/box.png",
    "AuthorizationDialog/button.png",
    "AuthorizationDialog/button hover.png",
    "AuthorizationDialog/button active.png",
    "AuthorizationDialog/window.png",
};

// The built-in script assets, registered after the skin and dialog textures.
constexpr BuiltinRow kScriptAssetRows[] = {
    {"ScriptAsset", 11998, "DeveloperConsole"},
    {"ScriptAsset", 11999, "UserAuthorizationDialog"},
    {"ScriptAsset", 12000, "Terrain"},
    {"ScriptAsset", 12001, "GUISkin"},
};

// Names that may be asked for before the table is filled.
constexpr const char* kEarlyNames[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",
    "Normal-Diffuse.shader",
};

// Sort order of the entries: name (byte order), then class id.
bool EntryLess(const char* nameA, ClassID classA, const char* nameB, ClassID classB)
{
    // Names alone are not unique: "Arial.ttf" is registered as a Material, a Font and a Texture2D,
    // so the class id breaks the tie.
    const int order = std::strcmp(nameA, nameB);
    return order != 0 ? order < 0 : classA < classB;
}

// Null outside the time between the create and destroy callbacks.
BuiltinResourceTable* g_BuiltinResources = nullptr;

void CreateBuiltinResourceTable()
{
    g_BuiltinResources = ORVANE_NEW(BuiltinResourceTable, MemoryLabel::Resource)();
}

void DestroyBuiltinResourceTable()
{
    // Must use the same label the table was allocated under.
    ORVANE_DELETE(g_BuiltinResources, MemoryLabel::Resource);
    g_BuiltinResources = nullptr;
}

struct BuiltinResourceTableRegistration {
    // Runs during static initialization and only hands over the two callbacks; the table itself is
    // allocated later, when the create callback is called.
    BuiltinResourceTableRegistration()
    {
        AddRuntimeInitCleanupCallbacks(&CreateBuiltinResourceTable, &DestroyBuiltinResourceTable, 0);
    }
};
const BuiltinResourceTableRegistration g_Registration;

}  // namespace

BuiltinResourceTable::BuiltinResourceTable()
    : m_Entries(LabelAllocator<BuiltinResourceEntry>(MemoryLabel::Resource))
{
}

void BuiltinResourceTable::Fill()
{
    // The path has to be set before the first Register call, which passes it to the persistent
    // manager to obtain each instance id.
    m_FilePath = kDefaultResourcesPath;
    m_Filled = true;
    for (const BuiltinRow& row : kBuiltinRows)
        Register(row.className, row.localID, row.name);
    int32_t localID = kFirstSkinTextureID;
    for (const char* name : kSkinTextureNames)
        Register("Texture2D", localID++, name);
    localID = kFirstDialogTextureID;
    for (const char* name : kDialogTextureNames)
        Register("Texture2D", localID++, name);
    for (const BuiltinRow& row : kScriptAssetRows)
        Register(row.className, row.localID, row.name);
    // LowerBound searches with the same EntryLess, so the entries must be in this order before
    // lookups can find them. The order the rows were registered in is lost.
    std::sort(m_Entries.begin(), m_Entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return EntryLess(a.name, a.classID, b.name, b.classID);
    });
}

void BuiltinResourceTable::Register(const char* className, int32_t localID, const char* name)
{
    BuiltinResourceEntry entry;
    entry.name = name;
    entry.classID = Object::FindClassIDByName(className);
    entry.localID = localID;
    // Without a persistent manager the entry is still added, but its instance id keeps its initial
    // value.
    if (PersistentManager* manager = PersistentManagerInstance())
        entry.instanceID = manager->InstanceIDForPathAndLocalID(m_FilePath.c_str(), localID);
    m_Entries.push_back(entry);
}

bool BuiltinResourceTable::IsEarlyName(const char* name)
{
    for (const char* early : kEarlyNames)
        if (std::strcmp(name, early) == 0)
            return true;
    return false;
}

const BuiltinResourceEntry* BuiltinResourceTable::LowerBound(ClassID classID, const char* name) const
{
    // The searched value 0 is a dummy; the lambda ignores it and compares each entry with the
    // captured name and class id.
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0,
                               [classID, name](const BuiltinResourceEntry& entry, int) {
                                   return EntryLess(entry.name, entry.classID, name, classID);
                               });
    // This is the first entry not ordered before the key, which may be a different asset, so the
    // caller has to compare name and class itself. Null means every entry sorts before the key, or
    // the table is empty.
    return it == m_Entries.end() ? nullptr : &*it;
}

Object* BuiltinResourceTable::Get(ClassID classID, const char* name) const
{
    if (name == nullptr)
        name = "";
    // Before the table is filled, an ordinary name returns null without a message. An early name
    // goes on to the search, and if nothing is found there the error below is logged.
    if (!m_Filled && !IsEarlyName(name))
        return nullptr;

    const BuiltinResourceEntry* entry = LowerBound(classID, name);
    // The class must match the registered one exactly, so asking for a base class of the
    // registered class finds nothing, even when the name is right.
    if (entry != nullptr && entry->classID == classID && std::strcmp(entry->name, name) == 0)
    {
        // Resolving may yield no object, or one of another class than the table states. The check
        // accepts the requested class and classes derived from it; anything else ends in the error
        // below.
        Object* object = PPtr<Object>::Resolve(entry->instanceID);
        if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID))
            return object;
    }
    // Shared by both failures: no matching entry, and an entry whose object is missing or of the
    // wrong class.
    ErrorString(PrintfToString("The resource %s could not be loaded from the resource file!", name).c_str());
    return nullptr;
}

BuiltinResourceTable& BuiltinResourcesInstance()
{
    // Requires that the table exists; callers that may run before its creation or after its
    // destruction have to ask HasBuiltinResources first.
    return *g_BuiltinResources;
}

bool HasBuiltinResources()
{
    // True once the table is created, even if Fill has not run yet, so it does not promise that
    // names can be found.
    return g_BuiltinResources != nullptr;
}
