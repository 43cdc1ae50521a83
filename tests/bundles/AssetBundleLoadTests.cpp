// AssetBundle::Load over a downloaded package, in a script world of the
// test's own: wrapper classes for text assets, game objects and transforms.
#include "Runtime/bundles/AssetBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/BundleWriter.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace OrvaneEngine {
class Component : public Object {};
class Transform : public Component {};
class GameObject : public Object {};
class TextAsset : public Object {};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::TextAsset, OrvaneEngine::Object);

namespace {

const std::string kFile = "CAB-load";

ScriptClass* EngineClass(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("OrvaneEngine.dll"), "OrvaneEngine", name);
}

// "CAB-load": the bundle, a text asset "car" (local id 2), a game object
// "CarBody" with its transform (3 and 4), text assets "spare" (5) and
// "paint" (6). "textures/car.png" lists the text asset without a preload
// range, then the game object with "spare" to load along; "Textures/Paint"
// is stored with capitals.
class AssetBundleLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartDataBuilderRuntime();
        ScriptApi::CurrentDomain();
        std::vector<uint8_t> container = WritePackage();
        ASSERT_FALSE(container.empty());

        manager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(manager.get());
        scripts = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        scripts->SetAssemblyNames(names);
        {
            // The world lacks most engine classes, which the awake lists.
            ConsoleCapture quiet;
            scripts->OnAwake(1);
        }

        stream = new WebFileStream(nullptr, 0, 0);
        stream->AddReference();
        stream->Feed(container.data(), container.size(), true);
        stream->WaitAndIntegrate();
        bundle = ExtractAssetBundle(stream, "http://127.0.0.1/load.orvane3d");
        ASSERT_NE(bundle, nullptr);
    }
    void TearDown() override
    {
        UnloadAssetBundle(bundle, true);
        stream->Release();
        SetPersistentManagerInstance(nullptr);
    }

    std::vector<uint8_t> WritePackage()
    {
        {
            DataBuilder builder(folder.Path());
            AssetBundle* made = BundleWriter::AddAssetBundle(builder, kFile);
            auto text = [&](const char* name) {
                auto* asset = builder.Create<TextAsset>(kFile, ClassIDs::TextAsset);
                asset->SetName(name);
                asset->SetScriptText(name);
            };
            text("car");
            AddGameObject(builder, kFile, "CarBody");
            text("spare");
            text("paint");
            BundleWriter::AddEntry(builder, *made, "textures/car.png", {kFile, 2});
            BundleWriter::AddEntry(builder, *made, "textures/car.png", {kFile, 3}, {{kFile, 5}});
            BundleWriter::AddEntry(builder, *made, "Textures/Paint", {kFile, 6});
            std::string error;
            if (!builder.WriteAll(error))
                return {};
        }
        std::vector<uint8_t> container;
        std::string error;
        BundleWriter::PackFiles(folder.Path(), {kFile}, {}, container, error);
        return container;
    }
    bool IsLoaded(int32_t localID)
    {
        return Object::FindInstanceID(manager->InstanceIDForPathAndLocalID(kFile.c_str(), localID)) != nullptr;
    }
    static Object* ObjectOf(ScriptObject* wrapper)
    {
        return wrapper != nullptr ? PPtr<Object>(ScriptApi::WrapperInstanceID(wrapper)).Resolve() : nullptr;
    }
    static std::string TextOf(ScriptObject* wrapper)
    {
        Object* object = ObjectOf(wrapper);
        if (object == nullptr || object->GetClassID() != ClassIDs::TextAsset)
            return "<none>";
        return static_cast<TextAsset*>(object)->GetScriptText().c_str();
    }

    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> manager;
    ScriptingManager* scripts = nullptr;
    WebFileStream* stream = nullptr;
    AssetBundle* bundle = nullptr;
};

}  // namespace

TEST_F(AssetBundleLoadTest, NamesAreLoweredAndTheFirstEntryOfTheAskedTypeWins)
{
    // The text asset comes first and has nothing to load along.
    ScriptObject* text = bundle->Load("Textures/Car.PNG", EngineClass("TextAsset"));
    EXPECT_EQ(TextOf(text), "car");
    EXPECT_FALSE(IsLoaded(3));
    EXPECT_FALSE(IsLoaded(5)) << "a preload size of 0 loads the object alone";

    // Asked for a transform, the text asset is passed over and the game
    // object's transform is found, its preload range loaded with it.
    ScriptObject* transform = bundle->Load("textures/CAR.png", EngineClass("Transform"));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(transform), EngineClass("Transform"));
    ASSERT_NE(ObjectOf(transform), nullptr);
    EXPECT_EQ(ObjectOf(transform)->GetClassID(), ClassIDs::Transform);
    EXPECT_TRUE(IsLoaded(5));

    // The object itself matches when its wrapper is of the asked class or
    // derives from it; a game object's components only after that.
    ScriptObject* gameObject = bundle->Load("textures/car.png", EngineClass("GameObject"));
    ASSERT_NE(ObjectOf(gameObject), nullptr);
    EXPECT_EQ(ObjectOf(gameObject)->GetClassID(), ClassIDs::GameObject);
    EXPECT_EQ(bundle->Load("textures/car.png", EngineClass("Component")), transform);
    EXPECT_EQ(bundle->Load("textures/car.png", EngineClass("Object")), text);
}

TEST_F(AssetBundleLoadTest, KeysWithCapitalsUnknownNamesAndNoTypeFindNothing)
{
    EXPECT_EQ(bundle->Load("Textures/Paint", EngineClass("TextAsset")), nullptr);
    EXPECT_EQ(bundle->Load("textures/paint", EngineClass("TextAsset")), nullptr);
    EXPECT_FALSE(IsLoaded(6));
    EXPECT_EQ(bundle->Load("textures/wheel.png", EngineClass("TextAsset")), nullptr);
    EXPECT_EQ(bundle->Load("textures/car.png", nullptr), nullptr);
}
