/*
 * Checks how scripts get built-in resources by type and name, both through
 * GetBuiltinResourceForScript and through the callable registered for it. The fixture writes a
 * small resources file with one texture and one mesh, drops both from memory and fills the
 * built-in table, so a successful lookup has to go through the table to the file. Types are passed
 * as script type objects, found by class name in the engine image. Failures come in two kinds: an
 * unknown name or type logs a message and gives null, while an empty path or a null type raises a
 * script exception, which RaisedBy turns into a pair of class name and message.
 */
#include "Runtime/scripthost/bindings/ResourcesBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "TemporaryFolder.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scene/GameObjectTestSupport.h"

namespace OrvaneEngine {
// Empty script classes are enough here, because the tests use them just for their identity and
// their place in the hierarchy.
class Texture : public Object {};
class Texture2D : public Texture {};
class Mesh : public Object {};
}  // namespace OrvaneEngine

// Registers each class with its base. Texture is needed as a type of its own so that a lookup by
// base class can be tried.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture2D, OrvaneEngine::Texture);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Mesh, OrvaneEngine::Object);

namespace {

// The name is given without its namespace. The class must be registered above or by the engine
// library.
ScriptObject* TypeOf(const char* name)
{
    return ScriptApi::ClassTypeObject(
        ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("OrvaneEngine.dll"), "OrvaneEngine", name));
}

// The class name and message of the script exception the call raises; empty
// when it raises none.
template <class Call>
std::pair<std::string, std::string> RaisedBy(Call call)
{
    // Only script exceptions are caught; another C++ exception passes through and fails the test.
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        auto* exception = static_cast<System::Exception*>(error.Object());
        return {ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object())), ScriptStringToUtf8(exception->_message)};
    }
    // A pair of two empty strings, equal to the Raised() that the last test compares with.
    return {};
}

// A default resources file with a texture and a mesh, the built-in table
// filled over it, and the engine script classes known to the script manager.
class ResourcesBindingsTest : public testing::Test {
protected:
    // The persistent manager comes first because the resources file takes its IDs from it. The
    // script manager gets its assembly name before OnAwake runs. The table is filled last, once
    // the file is in place.
    void SetUp() override
    {
        StartSceneRuntime();
        persistentManager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(persistentManager.get());
        ScriptApi::CurrentDomain();
        auto* scripting = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        scripting->SetAssemblyNames(names);
        scripting->OnAwake(1);
        WriteDefaultResources();
        BuiltinResourcesInstance().Fill();
    }
    // The fixture's manager is destroyed after this, so the global pointer must not be left on it.
    void TearDown() override { SetPersistentManagerInstance(nullptr); }

    void WriteDefaultResources()
    {
        const char* builtinPath = BuiltinResourceTable::kDefaultResourcesPath;
        const std::string filePath = folder.Path() + "/orvane default resources";
        struct Stored {
            int32_t localID;
            ClassID classID;
        };
        // The local IDs must be those the built-in table uses; the tests reach these two objects
        // as Soft.psd and Cube.fbx.
        const Stored stored[] = {{10001, ClassIDs::Texture2D}, {10202, ClassIDs::Mesh}};
        std::vector<Object*> made;
        ObjectFileWriter writer;
        for (const Stored& asset : stored)
        {
            // The instance ID is derived from the built-in path and the local ID, so the stored
            // object and the table's entry mean the same thing.
            Object* object = Object::CreateByClassID(
                asset.classID, persistentManager->InstanceIDForPathAndLocalID(builtinPath, asset.localID),
                MemoryLabel::BaseObject, ObjectCreationMode::Register);
            made.push_back(object);
            writer.AddObject(asset.localID, *object);
        }
        persistentManager->Lock();
        persistentManager->PushActiveFile(persistentManager->FileIndexForPath(builtinPath, true));
        ASSERT_TRUE(writer.WriteToFile(filePath.c_str()));
        persistentManager->PopActiveFile();
        persistentManager->Unlock();
        // Removes the originals after writing, so that a lookup has to load the object from the
        // file.
        for (Object* object : made)
            DestroyObjectAndFree(object);
        // Lookups keep using the built-in path, while the data is read from the temporary file.
        persistentManager->RemapPathName(builtinPath, filePath.c_str());
    }

    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> persistentManager;
};

}  // namespace

TEST_F(ResourcesBindingsTest, FindsTheResourceOfTheRequestedTypeAsItsWrapper)
{
    struct Case {
        const char* type;
        const char* name;
        ClassID expectedClass;  // kNoClassID: null expected
        const char* why;
    };
    const Case cases[] = {
        {"Texture2D", "Soft.psd", ClassIDs::Texture2D, "a texture asked for as a texture"},
        {"Mesh", "Cube.fbx", ClassIDs::Mesh, "a mesh asked for as a mesh"},
        {"Texture2D", "Cube.fbx", kNoClassID, "the name of a resource of another type"},
        {"Texture", "Soft.psd", kNoClassID, "the table holds the exact class, not its base"},
        {"Mesh", "NoSuchMesh.fbx", kNoClassID, "an unknown name"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        // The type must match exactly. Soft.psd is found as Texture2D but not as Texture, although
        // Resources.Load accepts a base class.
        ScriptObject* found = GetBuiltinResourceForScript(TypeOf(c.type), c.name);
        if (c.expectedClass == kNoClassID)
        {
            EXPECT_EQ(found, nullptr) << c.why;
            // A failed lookup must log its message exactly once, whether the name is unknown or
            // belongs to another type.
            EXPECT_EQ(ConsoleCapture::Count(std::string("The resource ") + c.name +
                                            " could not be loaded from the resource file!"),
                      1u)
                << c.why << ": " << ConsoleCapture::Text();
            continue;
        }
        ASSERT_NE(found, nullptr) << c.why;
        Object* object = ScriptApi::WrapperCachedPointer(found);
        ASSERT_NE(object, nullptr) << c.why;
        EXPECT_EQ(object->GetClassID(), c.expectedClass) << c.why;
        // The wrapper has exactly the requested script class, which follows from the exact match
        // in the table.
        EXPECT_EQ(ScriptApi::ObjectClass(found), ScriptApi::ClassFromTypeObject(TypeOf(c.type))) << c.why;
        EXPECT_EQ(GetBuiltinResourceForScript(TypeOf(c.type), c.name), found) << "one wrapper per object";
    }
}

TEST_F(ResourcesBindingsTest, EmptyPathsAndNullTypesRaise)
{
    // The callables have to be registered before the name is resolved. The key includes the
    // parameter types, and the cast relies on Binding having the same parameters.
    RegisterAllScriptCallables();
    using Binding = ScriptObject* (*)(ScriptObject*, ScriptString*);
    auto binding = reinterpret_cast<Binding>(
        ResolveScriptCallable("OrvaneEngine.Resources::GetBuiltinResource(System.Type,System.String)"));
    ASSERT_NE(binding, nullptr);

    using Raised = std::pair<std::string, std::string>;
    EXPECT_EQ(RaisedBy([] { GetBuiltinResourceForScript(TypeOf("Mesh"), ""); }),
              Raised("ArgumentException", "Invalid path"));
    // The same check through the callable, which takes a script string instead of a C string and
    // has to raise the same exception.
    EXPECT_EQ(RaisedBy([&] { binding(TypeOf("Mesh"), ScriptApi::NewStringUtf8("")); }),
              Raised("ArgumentException", "Invalid path"));
    EXPECT_EQ(RaisedBy([&] { binding(nullptr, ScriptApi::NewStringUtf8("Cube.fbx")); }),
              Raised("NullReferenceException", "(null)"));
    // The same callable succeeds with good arguments, so the exceptions above come from the
    // arguments and not from the setup.
    ScriptObject* cube = nullptr;
    EXPECT_EQ(RaisedBy([&] { cube = binding(TypeOf("Mesh"), ScriptApi::NewStringUtf8("Cube.fbx")); }), Raised());
    EXPECT_NE(cube, nullptr);
}
