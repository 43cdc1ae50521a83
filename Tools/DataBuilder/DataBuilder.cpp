/*
 * Builds game data by creating live engine objects, grouping them by logical file name and
 * serialising each group into a folder. Create and CreateAt give an object a local id within its
 * file and an instance id made from the file name and that local id, which lets objects in
 * different files refer to each other before anything is on disk. The free functions assemble
 * managers, game objects, components and whole demo scenes through those calls. Nothing is written
 * until WriteAll, and the builder owns the objects until its destructor frees them. The runtime
 * has to be started before any object is created.
 */
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "Tools/DataBuilder/MeshBuilder.h"
#include "Tools/DataBuilder/TextureBuilder.h"

#include <filesystem>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/ScriptMapper.h"

// Reuses a persistent manager that is already installed. Otherwise it installs one of its own, and
// a non-null m_OwnManager records that the destructor has to take it down again.
DataBuilder::DataBuilder(std::string folder) : m_Folder(std::move(folder))
{
    if (PersistentManagerInstance() == nullptr) {
        m_OwnManager = new PathNamePersistentManager();
        SetPersistentManagerInstance(m_OwnManager);
    }
}

DataBuilder::~DataBuilder()
{
    // The objects go first, while the manager that issued their instance ids is still installed.
    // Pointers handed out by Create, CreateAt and Find are dead after this.
    for (auto& [name, file] : m_Files)
        for (auto& [localID, object] : file.objects)
            DestroyObjectAndFree(object);
    // A manager that was there before the builder stays installed. An owned one is uninstalled
    // before it is deleted, so the global pointer never refers to freed memory.
    if (m_OwnManager != nullptr) {
        SetPersistentManagerInstance(nullptr);
        delete m_OwnManager;
    }
}

// The id depends on the logical file name, never on the disk name, so SetDiskName can be called
// before or after objects are created.
InstanceID DataBuilder::InstanceIDFor(const std::string& fileName, int32_t localID)
{
    return PersistentManagerInstance()->InstanceIDForPathAndLocalID(fileName.c_str(), localID);
}

Object* DataBuilder::Create(const std::string& fileName, ClassID classID)
{
    // The lookup adds the file on first use, even if the creation below then fails, and WriteAll
    // writes a file for each entry.
    FileContents& file = m_Files[fileName];
    // Ids start at 1 and follow the number of objects listed: a file holding two objects gives the
    // next one id 3.
    const int32_t localID = static_cast<int32_t>(file.objects.size()) + 1;
    Object* object = Object::CreateByClassID(classID, InstanceIDFor(fileName, localID), MemoryLabel::BaseObject,
                                             ObjectCreationMode::Register);
    // A failed creation is not listed, so it uses up no local id and the next call tries the same
    // one.
    if (object == nullptr)
        return nullptr;
    object->Reset();
    file.objects.emplace_back(localID, object);
    return object;
}

// Places an object at a local id chosen by the caller. An id already used in the file gives null
// and leaves the object there untouched.
Object* DataBuilder::CreateAt(const std::string& fileName, ClassID classID, int32_t localID)
{
    FileContents& file = m_Files[fileName];
    for (const auto& [used, object] : file.objects)
        if (used == localID)
            return nullptr;
    Object* object = Object::CreateByClassID(classID, InstanceIDFor(fileName, localID), MemoryLabel::BaseObject,
                                             ObjectCreationMode::Register);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    file.objects.emplace_back(localID, object);
    return object;
}

// Changes only the path WriteAll writes to. Instance ids and the externals of other files go on
// using fileName.
void DataBuilder::SetDiskName(const std::string& fileName, const std::string& diskName)
{
    m_Files[fileName].diskName = diskName;
}

// Returns the first match in creation order. The class id must be equal, so an object of a derived
// class is not found by its base, and looking up an unknown file does not add it.
Object* DataBuilder::Find(const std::string& fileName, ClassID classID) const
{
    const auto file = m_Files.find(fileName);
    if (file == m_Files.end())
        return nullptr;
    for (const auto& [localID, object] : file->second.objects)
        if (object->GetClassID() == classID)
            return object;
    return nullptr;
}

// The order of calls matters, since it becomes the order of the external references in the written
// file. otherFileName is the logical name.
void DataBuilder::AddExternal(const std::string& fileName, const std::string& otherFileName)
{
    m_Files[fileName].externals.push_back(otherFileName);
}

// Stops at the first file that cannot be written and names its path in error. Files written before
// it stay on disk, and error is left alone on success.
bool DataBuilder::WriteAll(std::string& error)
{
    // Passing an error code keeps a failure here from throwing. The code is not examined, so a
    // folder that could not be made shows up as a failed write below.
    std::error_code created;
    std::filesystem::create_directories(m_Folder, created);
    PersistentManager& manager = *PersistentManagerInstance();
    for (auto& [name, file] : m_Files) {
        ObjectFileWriter writer;
        for (auto& [localID, object] : file.objects)
            writer.AddObject(localID, *object);
        for (const std::string& external : file.externals) {
            ExternalReference reference;
            reference.pathName = external.c_str();
            writer.AddExternal(reference);
        }
        const std::string path = m_Folder + "/" + (file.diskName.empty() ? name : file.diskName);
        manager.Lock();
        // The active file is found by its logical name, the one its objects' instance ids were
        // made from, not by the path on disk.
        manager.PushActiveFile(manager.FileIndexForPath(name.c_str(), true));
        // The file ids of references follow the order of the listed externals.
        for (const std::string& external : file.externals)
            manager.InstanceIDToLocalRef(InstanceIDFor(external, 1));
        const bool written = writer.WriteToFile(path.c_str());
        // The active file and the lock are released before the result is tested, so the early
        // return on failure leaves neither behind.
        manager.PopActiveFile();
        manager.Unlock();
        if (!written) {
            error = "could not write " + path;
            return false;
        }
    }
    return true;
}

namespace {

void NameScriptAssemblies(ScriptingManager& manager)
{
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    manager.SetAssemblyNames(names);
}

void ListScenes(BuildSettings& settings, const std::vector<std::string>& scenes)
{
    std::vector<CoreString> paths;
    for (const std::string& scene : scenes)
        paths.emplace_back(scene.c_str());
    settings.SetScenes(paths);
}

// A level file with its managers and a root game object with one child, and
// its shared-assets file with one mesh.
void AddLevel(DataBuilder& builder, int sceneIndex, const char* rootName, const MeshDescription& mesh)
{
    // A scene's objects and its mesh go to two separate files, both named from the same scene
    // index.
    const std::string level = LevelFileName(sceneIndex);
    AddLevelManagers(builder, level);
    GameObject* root = AddGameObject(builder, level, rootName);
    AddGameObject(builder, level, (std::string(rootName) + " Child").c_str(), root);
    AddMesh(builder, SharedAssetsFileName(sceneIndex), (std::string(rootName) + " Mesh").c_str(), mesh);
}

}  // namespace

void AddGlobalManagers(DataBuilder& builder, const std::string& fileName, const std::vector<std::string>& scenes)
{
    // Walks the slots in ascending order, so managers get their local ids in slot order. Skipped
    // slots use up no id.
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
        const ClassID classID = GetManagerSlotTable().GetClassID(slot);
        if (classID < 0)
            continue;
        Object* manager = builder.Create(fileName, classID);
        if (manager == nullptr)
            continue;
        // The class id decides the cast, so each static_cast relies on its own comparison.
        // AddDefaultResources receives the same builder and file in mid-loop, so whatever it
        // creates there takes ids ahead of the later managers.
        if (classID == ClassIDs::ScriptingManager)
            NameScriptAssemblies(*static_cast<ScriptingManager*>(manager));
        else if (classID == ClassIDs::ScriptMapper)
            AddDefaultResources(builder, fileName, *static_cast<ScriptMapper*>(manager));
        else if (classID == ClassIDs::BuildSettings && !scenes.empty())
            ListScenes(*static_cast<BuildSettings*>(manager), scenes);
    }
}

void AddLevelManagers(DataBuilder& builder, const std::string& fileName)
{
    // Takes up where AddGlobalManagers stops, so the two cover the slot table without overlap.
    for (int slot = kGlobalManagerSlotCount; slot < kManagerSlotCount; ++slot) {
        const ClassID classID = GetManagerSlotTable().GetClassID(slot);
        if (classID >= 0)
            builder.Create(fileName, classID);
    }
}

GameObject* AddGameObject(DataBuilder& builder, const std::string& fileName, const char* name, GameObject* parent)
{
    // Each game object takes two consecutive local ids, its own and then its transform's: 1 and 2
    // in an empty file.
    auto* go = builder.Create<GameObject>(fileName, ClassIDs::GameObject);
    auto* transform = builder.Create<Transform>(fileName, ClassIDs::Transform);
    go->SetName(name);
    go->SetSelfActiveInternal(true);
    // The transform is attached here so that callers such as AddBox can use GetTransform as soon
    // as this returns.
    go->AddComponentInternal(transform);
    if (parent != nullptr && parent->GetTransform() != nullptr)
        transform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    return go;
}

void AddScriptComponent(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                        const char* nameSpace, const char* className, const char* assemblyName)
{
    // Each call makes a new script asset, even for a class used before, and keeps it in the same
    // file as the component that refers to it.
    auto* script = builder.Create<ScriptAsset>(fileName, ClassIDs::ScriptAsset);
    script->Init(CoreString(), className, nameSpace, assemblyName, false);
    auto* component = builder.Create<ScriptBehaviour>(fileName, ClassIDs::ScriptBehaviour);
    component->SetScriptInstanceIDUnbound(script->GetInstanceID());
    gameObject.AddComponentInternal(component);
}

GameObject* AddBox(DataBuilder& builder, const std::string& fileName, const char* name, const Vector3f& centre,
                   const Vector3f& size, bool dynamic)
{
    GameObject* go = AddGameObject(builder, fileName, name);
    // The centre goes on the transform and the size on the collider, so the box is moved by its
    // transform alone.
    go->GetTransform()->SetLocalPosition(centre);
    auto* collider = builder.Create<BoxCollider>(fileName, ClassIDs::BoxCollider);
    collider->SetSize(size);
    go->AddComponentInternal(collider);
    if (dynamic)
        go->AddComponentInternal(builder.Create<Rigidbody>(fileName, ClassIDs::Rigidbody));
    return go;
}

GameObject* AddCamera(DataBuilder& builder, const std::string& fileName, const char* name, const Vector3f& position)
{
    GameObject* go = AddGameObject(builder, fileName, name);
    go->GetTransform()->SetLocalPosition(position);
    go->AddComponentInternal(builder.Create<Camera>(fileName, ClassIDs::Camera));
    return go;
}

void AddClickableCube(DataBuilder& builder, const std::string& fileName, const char* nameSpace,
                      const char* className, const char* assemblyName)
{
    AddCamera(builder, fileName, "Main Camera", Vector3f(0.0f, 0.0f, -10.0f));
    GameObject* cube = AddBox(builder, fileName, "Cube", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
    AddScriptComponent(builder, fileName, *cube, nameSpace, className, assemblyName);
}

void AddBoxStack(DataBuilder& builder, const std::string& fileName)
{
    // With its centre at -0.5 and a height of 1, the floor has its top face at y = 0.
    AddBox(builder, fileName, "Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false);
    // Each box starts a little above the one below, so the stack settles as it lands.
    for (int i = 0; i < kStackedBoxes; ++i) {
        // Box 0 is centred at 0.55 and spans 0.05 to 1.05; box 1 is centred at 1.6 and starts at
        // 1.1. Each gap is therefore 0.05.
        const std::string name = "Box " + std::to_string(i);
        AddBox(builder, fileName, name.c_str(), Vector3f(0.0f, 0.55f + 1.05f * static_cast<float>(i), 0.0f),
               Vector3f(1.0f, 1.0f, 1.0f), true);
    }
}

// A looping particle system, so that every frame of the player steps a
// particle job, whose dying sparks each burst into a few embers (a death
// sub-emitter, delivered after the jobs).
void AddSparks(DataBuilder& builder, const std::string& fileName)
{
    // The embers are built first because the sparks need a reference to them below.
    GameObject* emberObject = AddGameObject(builder, fileName, "Embers");
    auto* embers = builder.Create<ParticleSystem>(fileName, ClassIDs::ParticleSystem);
    EmissionModule& burst = embers->GetEmissionModule();
    // With no continuous rate, the embers come only from the single burst of three at time 0.
    burst.rate.scalar = 0.0f;
    burst.m_BurstCount = 1;
    burst.burstCounts[0] = 3;
    burst.burstTimes[0] = 0.0f;
    embers->GetInitialModule().startLifetime.scalar = 0.3f;
    emberObject->AddComponentInternal(embers);

    GameObject* go = AddGameObject(builder, fileName, "Sparks");
    auto* sparks = builder.Create<ParticleSystem>(fileName, ClassIDs::ParticleSystem);
    sparks->GetEmissionModule().rate.scalar = 50.0f;
    sparks->GetInitialModule().startLifetime.scalar = 0.5f;
    sparks->GetSubModule().enabled = true;
    sparks->GetSubModule().subEmitterDeath = PPtr<ParticleSystem>(embers);
    go->AddComponentInternal(sparks);
}

// The order matters: classes are registered before the manager class ids are set up, and the
// message registry exists before the class init callbacks run and is built only after them.
void StartDataBuilderRuntime()
{
    SetMainThreadID();
    RunRuntimeInitCallbacks();
    GetAllocationManager().ThreadInitialize();
    RegisterClassList();
    RegisterAllClasses();
    InitializeManagerClassIDs();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
}

// Scene 0 is "mainData" and later scenes count from zero again: scene 1 is "level0", scene 2 is
// "level1".
std::string LevelFileName(int sceneIndex)
{
    return sceneIndex == 0 ? std::string("mainData") : "level" + std::to_string(sceneIndex - 1);
}

// The index is not shifted here, so "level0" goes with "sharedassets1.assets".
std::string SharedAssetsFileName(int sceneIndex)
{
    return "sharedassets" + std::to_string(sceneIndex) + ".assets";
}

bool BuildDemoData(const std::string& folder, std::string& error)
{
    DataBuilder builder(folder);
    // The scene list follows the scene indices: Main is index 0 in mainData, Menu is 1 and Track
    // is 2, matching the AddLevel calls below.
    AddGlobalManagers(builder, "mainData", {"Scenes/Main.scene", "Scenes/Menu.scene", "Scenes/Track.scene"});
    GameObject* demo = AddGameObject(builder, "mainData", "Demo");
    AddScriptComponent(builder, "mainData", *demo, "FrontEnd", "LevelLoaderDemo", "GameScripts.dll");
    AddSparks(builder, "mainData");
    AddCheckerTexture(builder, "mainData", "Checker", 64, 64);
    // The menu's mesh is a plain grid stored raw; the track's a cube with skin and
    // blend shapes stored packed.
    AddLevel(builder, 1, "Menu", MeshDescription{MeshDescription::Shape::Grid, 8, false, false, 0});
    AddBoxStack(builder, LevelFileName(1));
    AddLevel(builder, 2, "Track", MeshDescription{MeshDescription::Shape::Cube, 2, true, true, 1});
    return builder.WriteAll(error);
}
