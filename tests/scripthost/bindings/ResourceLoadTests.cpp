// orvane-test: engine-api
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Transform.h"
#include "TemporaryFolder.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Resources;

// A resource manager's stream: the path map, then the dependency list.
class ResourceTable {
public:
    // Entries keep their order and may repeat a path, as the fixture does with "cars/red". The
    // order matters because a load takes the first entry of a fitting type. Returning the table
    // lets calls be chained.
    ResourceTable& Entry(const std::string& path, InstanceID id)
    {
        m_Entries.emplace_back(path, id);
        return *this;
    }
    // Records which other objects have to be loaded along with an asset.
    ResourceTable& Depends(InstanceID asset, std::vector<InstanceID> on)
    {
        m_Dependencies.emplace_back(asset, std::move(on));
        return *this;
    }
    // Writes 32-bit words in the machine's own byte order: the entry count; for each entry the
    // path length, the padded path, the ID and a zero word; then the dependency count and the
    // dependencies. "ghost" takes 4 + 5 + 3 padding + 8 = 20 bytes. The fixture's four entries and
    // one dependency come to 112 bytes.
    LabeledArray<uint8_t> Bytes() const
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        auto put = [&](int32_t value) {
            const auto* raw = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + 4);
        };
        put(static_cast<int32_t>(m_Entries.size()));
        for (const auto& [path, id] : m_Entries)
        {
            put(static_cast<int32_t>(path.size()));
            bytes.insert(bytes.end(), path.begin(), path.end());
            // Everything before the path is a multiple of 4 bytes long, so padding the whole
            // buffer also pads the path. "cars/red" has 8 letters and gets no padding;
            // "prefabs/car" has 11 and gets one zero.
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
            put(id);
            put(0);
        }
        put(static_cast<int32_t>(m_Dependencies.size()));
        for (const auto& [asset, on] : m_Dependencies)
        {
            put(asset);
            put(0);
            // The count of dependencies precedes their references, each of which is again an ID
            // and a zero word.
            put(static_cast<int32_t>(on.size()));
            for (InstanceID id : on)
            {
                put(id);
                put(0);
            }
        }
        return bytes;
    }

private:
    std::vector<std::pair<std::string, InstanceID>> m_Entries;
    std::vector<std::pair<InstanceID, std::vector<InstanceID>>> m_Dependencies;
};

ScriptString* Text(const char* text) { return ScriptApi::NewStringUtf8(text); }

// An asset file holding a texture and the mesh it depends on, both out of
// memory until a load asks for them; a material and a prefab's game object in
// memory; and the resources map:
//   "cars/red"    -> the material, then the texture
//   "prefabs/car" -> the game object
//   "ghost"       -> an id that names nothing
class ResourceLoad : public ::testing::Test {
protected:
    // The order matters. The persistent manager has to exist before the asset file is written,
    // since it hands out the instance IDs, and those IDs have to be known before the resources map
    // is built from them. The finished resource manager goes into its slot last.
    void SetUp() override
    {
        StartScriptBindings();
        persistentManager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(persistentManager.get());
        WriteAssetFile();

        material = CreateSceneObject<Material>(ClassIDs::Material);
        prefab = MakeGameObject("Car", false, false);
        auto* resources = CreateSceneObject<ResourceManager>(ClassIDs::ResourceManager);
        ReadObjectFromBytes(*resources, ResourceTable()
                                            .Entry("cars/red", material->GetInstanceID())
                                            .Entry("cars/red", textureID)
                                            .Entry("prefabs/car", prefab->GetInstanceID())
                                            .Entry("ghost", 987654)
                                            .Depends(textureID, {meshID})
                                            .Bytes(),
                            0);
        SetManagerSlot(kResourceManagerSlot, resources);
    }
    // Both globals are cleared while their objects still exist. The persistent manager belongs to
    // the fixture and is destroyed after TearDown, so its global pointer would otherwise dangle.
    void TearDown() override
    {
        SetManagerSlot(kResourceManagerSlot, nullptr);
        SetPersistentManagerInstance(nullptr);
    }

    // Creates a texture and a mesh, writes them to a file and drops them from memory, leaving just
    // their IDs. A later load then has to read them back from disk.
    void WriteAssetFile()
    {
        const char* logicalPath = "assets/resources.assets";
        const std::string filePath = folder.Path() + "/resources.assets";
        // The IDs are bound to the logical path and the local IDs 1 and 2. The writer must use the
        // same local IDs, or the instance IDs would lead to the wrong objects in the file.
        textureID = persistentManager->InstanceIDForPathAndLocalID(logicalPath, 1);
        meshID = persistentManager->InstanceIDForPathAndLocalID(logicalPath, 2);
        Object* texture = Object::CreateByClassID(ClassIDs::Texture2D, textureID, MemoryLabel::BaseObject,
                                                  ObjectCreationMode::Register);
        Object* mesh =
            Object::CreateByClassID(ClassIDs::Mesh, meshID, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        ObjectFileWriter writer;
        writer.AddObject(1, *texture);
        writer.AddObject(2, *mesh);
        // The logical file is made the active one while the objects are written, under the
        // manager's lock; afterwards the two steps are undone in reverse order.
        persistentManager->Lock();
        persistentManager->PushActiveFile(persistentManager->FileIndexForPath(logicalPath, true));
        ASSERT_TRUE(writer.WriteToFile(filePath.c_str()));
        persistentManager->PopActiveFile();
        persistentManager->Unlock();
        // If these stayed in memory, a lookup by ID would find them and the file would not be
        // read.
        UnloadObjectFromMemory(texture);
        UnloadObjectFromMemory(mesh);
        // Points the logical path at the temporary file. The IDs handed out for the logical path
        // stay valid.
        persistentManager->RemapPathName(logicalPath, filePath.c_str());
    }

    // Declared before the persistent manager and so destroyed after it: the folder outlives the
    // manager that reads from it.
    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> persistentManager;
    InstanceID textureID = 0;
    InstanceID meshID = 0;
    Material* material = nullptr;
    GameObject* prefab = nullptr;
};

}  // namespace

TEST_F(ResourceLoad, FindsTheFirstEntryOfTheTypeUnderThePathInAnyLetterCase)
{
    // Confirms that the texture starts out of memory, so the load below really has to bring it in.
    ASSERT_EQ(Object::FindInstanceID(textureID), nullptr);
    // The path's first entry is the material; the requested type makes the search go on to the
    // texture.
    OrvaneEngine::Object* texture = Resources::Load(Text("Cars/Red"), TypeOf<OrvaneEngine::Texture2D>());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(texture), textureID);
    EXPECT_NE(Object::FindInstanceID(meshID), nullptr) << "the texture's dependency is loaded with it";

    struct Case {
        const char* path;
        System::Type* type;
        InstanceID found;  // 0: null
        const char* why;
    };
    // The rows with 0 rely on a null result giving instance ID 0. The last row differs from a real
    // path by a trailing space, so paths are not trimmed.
    const Case cases[] = {
        {"cars/red", TypeOf<OrvaneEngine::Object>(), material->GetInstanceID(), "the first entry of any type"},
        {"CARS/RED", TypeOf<OrvaneEngine::Texture>(), textureID, "a base type of the entry's class"},
        {"prefabs/car", TypeOf<OrvaneEngine::GameObject>(), prefab->GetInstanceID(), "the game object itself"},
        {"Prefabs/Car", TypeOf<OrvaneEngine::Transform>(), prefab->GetTransform()->GetInstanceID(),
         "a component of the stored game object"},
        {"cars/red", TypeOf<OrvaneEngine::Transform>(), 0, "entries, none of the type"},
        {"ghost", TypeOf<OrvaneEngine::Object>(), 0, "an entry that names nothing"},
        {"cars/re", TypeOf<OrvaneEngine::Object>(), 0, "no such path"},
        {"cars/red ", TypeOf<OrvaneEngine::Object>(), 0, "no such path"},
    };
    for (const Case& c : cases)
    {
        OrvaneEngine::Object* found = Resources::Load(Text(c.path), c.type);
        EXPECT_EQ(ScriptApi::WrapperInstanceID(found), c.found) << c.path << ": " << c.why;
        if (found != nullptr)
        {
            // The wrapper's class may be more derived than the requested one: asking for a Texture
            // gives a Texture2D.
            ScriptClass* klass = ScriptApi::ObjectClass(found);
            ScriptClass* requested = ScriptApi::ClassFromTypeObject(c.type);
            EXPECT_TRUE(klass == requested || ScriptApi::ClassIsSubclassOf(klass, requested)) << c.path;
        }
    }
}

TEST_F(ResourceLoad, WithoutATypeAnObjectIsAskedForAndANullTypeRaises)
{
    // Without a type the search is for Object, which the first entry already satisfies, so the
    // material comes back rather than the texture.
    EXPECT_EQ(ScriptApi::WrapperInstanceID(Resources::Load(Text("cars/red"))), material->GetInstanceID());
    EXPECT_EQ(RaisedBy([] { Resources::Load(Text("cars/red"), nullptr); }), "System.NullReferenceException:(null)");

    OrvaneEngine::Texture2D* texture = Resources::Load<OrvaneEngine::Texture2D>(Text("cars/red"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(texture), textureID);
    // The path exists but neither the game object nor a component of it is a Texture2D, so the
    // typed form gives null instead of a wrongly cast pointer.
    EXPECT_EQ(Resources::Load<OrvaneEngine::Texture2D>(Text("prefabs/car")), nullptr);
    EXPECT_EQ(Resources::Load<OrvaneEngine::Transform>(Text("prefabs/car")),
              Script<OrvaneEngine::Transform>(prefab->GetTransform()));
}

TEST_F(ResourceLoad, AnUnloadedAssetLoadsAgainThroughItsReference)
{
    // A null asset is accepted and does nothing.
    Resources::UnloadAsset(nullptr);
    OrvaneEngine::Object* texture = Resources::Load(Text("cars/red"), TypeOf<OrvaneEngine::Texture2D>());
    Object* first = PPtr<Texture2D>(textureID).Resolve();
    ASSERT_NE(first, nullptr);

    Resources::UnloadAsset(texture);
    EXPECT_EQ(Object::FindInstanceID(textureID), nullptr);
    // The script wrapper outlives the native object, but its cached pointer is cleared, so it
    // cannot lead to freed memory.
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(texture), nullptr);
    Resources::UnloadAsset(texture);  // no longer alive: ignored

    // Resolving the reference loads the asset again under its old ID, which is why references held
    // elsewhere survive an unload.
    Texture2D* again = PPtr<Texture2D>(textureID).Resolve();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), textureID);
    OrvaneEngine::Object* reloaded = Resources::Load(Text("cars/red"), TypeOf<OrvaneEngine::Texture2D>());
    // The load must find the object that the reference just brought back, not make a second one.
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(reloaded), again);
}

TEST_F(ResourceLoad, GameObjectsAndTheirComponentsAreNotUnloadedAlone)
{
    // Freed alone, either would leave the other pointing at freed memory.
    const InstanceID gameObjectID = prefab->GetInstanceID();
    const InstanceID transformID = prefab->GetTransform()->GetInstanceID();
    for (OrvaneEngine::Object* held : {Resources::Load(Text("prefabs/car"), TypeOf<OrvaneEngine::GameObject>()),
                                       Resources::Load(Text("prefabs/car"), TypeOf<OrvaneEngine::Transform>())})
    {
        // The capture is made anew in each pass, so the game object and the transform must each
        // log the message once.
        ConsoleCapture console;
        Resources::UnloadAsset(held);
        EXPECT_EQ(ConsoleCapture::Count("UnloadAsset can only unload single assets"), 1u) << ConsoleCapture::Text();
    }
    EXPECT_EQ(Object::FindInstanceID(gameObjectID), prefab);
    ASSERT_NE(Object::FindInstanceID(transformID), nullptr);
    EXPECT_EQ(prefab->GetTransform()->GetGameObjectPtr(), prefab);
}

TEST_F(ResourceLoad, FindObjectsOfTypeAllTakesHiddenObjectsAndAssetsAlong)
{
    Resources::Load(Text("cars/red"), TypeOf<OrvaneEngine::Texture2D>());
    auto* hidden = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    // This flag marks the texture as hidden, which sets it apart from the plain one made next.
    hidden->SetHideFlags(hidden->GetHideFlags() | 4u);
    auto* made = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);

    ScriptArray* all = Resources::FindObjectsOfTypeAll(TypeOf<OrvaneEngine::Texture2D>());
    std::vector<InstanceID> ids;
    for (int i = 0; i < ScriptApi::ArrayLength(all); ++i)
        ids.push_back(ScriptApi::WrapperInstanceID(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(all, i))));
    // The search promises no order, so both lists are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    std::vector<InstanceID> expected{textureID, hidden->GetInstanceID(), made->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // The result is an array of the requested class, not of Object, so a script can cast it to a
    // texture array.
    EXPECT_EQ(ScriptApi::ObjectClass(all), ScriptApi::ArrayClassOf(ScriptClassOf<OrvaneEngine::Texture2D*>(), 1));
    // Of the three textures just the plain one is found: the loaded asset is left out as well as
    // the hidden one.
    EXPECT_EQ(ScriptApi::ArrayLength(OrvaneEngine::Object::FindObjectsOfType(TypeOf<OrvaneEngine::Texture2D>())), 1)
        << "the in-scene search leaves the hidden one out";
}
