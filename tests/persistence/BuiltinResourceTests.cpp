/*
 * Looks built-in resources up by name and class in the table of BuiltinResourcesInstance and
 * checks the objects, the reported failures and the table's contents. WriteDefaultResources first
 * stores sample objects in a temporary file and maps the built-in path to it, so that lookups load
 * from there. Fill must run before general lookups; without it only a few shader names are tried.
 * Console text is captured because a failed lookup shows itself by a null result and a message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "TemporaryFolder.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"

namespace {

const char* const kMissingText = "could not be loaded from the resource file!";

// One object of the default resources file written for a test.
struct StoredAsset {
    // The local id is what ties a table entry to an object in the file. The name is only the
    // stored object's own name and may differ from the lookup name: "Arial.ttf" as a font yields
    // "Arial font".
    int32_t localID;
    ClassID classID;
    const char* name;
};

class BuiltinResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        manager = std::make_unique<PathNamePersistentManager>();
        // Installed globally because the table is not handed a manager by the tests; lookups and
        // loading reach it through this instance.
        SetPersistentManagerInstance(manager.get());
    }
    void TearDown() override
    {
        // The ids are collected before anything is destroyed, so the walk does not depend on a set
        // that shrinks underneath it. Objects go first and the manager last, while it is still
        // installed.
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
        SetPersistentManagerInstance(nullptr);
        manager.reset();
    }

    // Writes the default resources file with the given objects (through the
    // engine's writer, under the built-in path's instance ids) and maps the
    // built-in path to it.
    void WriteDefaultResources(const std::vector<StoredAsset>& assets)
    {
        const char* builtinPath = BuiltinResourceTable::kDefaultResourcesPath;
        const std::string filePath = folder.Path() + "/orvane default resources";
        std::vector<Object*> made;
        ObjectFileWriter writer;
        for (const StoredAsset& asset : assets)
        {
            // The object gets the instance id that the built-in path and local id map to, so the
            // file's contents carry the same identity that the table later asks for.
            Object* object = Object::CreateByClassID(
                asset.classID, manager->InstanceIDForPathAndLocalID(builtinPath, asset.localID),
                MemoryLabel::BaseObject, ObjectCreationMode::Register);
            ASSERT_NE(object, nullptr) << asset.name;
            object->SetName(asset.name);
            made.push_back(object);
            writer.AddObject(asset.localID, *object);
        }
        manager->Lock();
        // The built-in path is made the active file while writing, although the bytes go to a
        // temporary path. The pop and unlock undo the push and lock in reverse order.
        manager->PushActiveFile(manager->FileIndexForPath(builtinPath, true));
        const bool written = writer.WriteToFile(filePath.c_str());
        manager->PopActiveFile();
        manager->Unlock();
        // The originals are destroyed once the writer is done with them, so a later lookup has to
        // load from the file and cannot simply find them in memory. This comes before the check of
        // the result, so a failed write leaves none of them behind.
        for (Object* object : made)
            DestroyObjectAndFree(object);
        ASSERT_TRUE(written);
        // Instance ids keep referring to the built-in path; only the place the bytes are read from
        // changes.
        manager->RemapPathName(builtinPath, filePath.c_str());
    }

    static BuiltinResourceTable& Table() { return BuiltinResourcesInstance(); }

    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> manager;
};

// The Arial material, font and texture, the soft texture and the cube mesh.
const std::vector<StoredAsset> kSampleAssets = {
    {10100, ClassIDs::Material, "Arial material"},
    {10102, ClassIDs::Font, "Arial font"},
    {10103, ClassIDs::Texture2D, "Arial texture"},
    {10001, ClassIDs::Texture2D, "Soft"},
    {10202, ClassIDs::Mesh, "Cube"},
    // The file holds a mesh where the table expects the error shader.
    {17, ClassIDs::Mesh, "not a shader"},
};

}  // namespace

// The key is name and class together: "Arial.ttf" leads to local ids 10102, 10103 and 10100 for
// the font, texture and material. Asking for a class with no such key, here Mesh, gives null and a
// message.
TEST_F(BuiltinResourceTest, OneNameServesThreeClassesAsDifferentObjects)
{
    WriteDefaultResources(kSampleAssets);
    Table().Fill();
    ConsoleCapture console;

    Object* font = Table().Get(ClassIDs::Font, "Arial.ttf");
    Object* texture = Table().Get(ClassIDs::Texture2D, "Arial.ttf");
    Object* material = Table().Get(ClassIDs::Material, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(font->GetName(), "Arial font");
    EXPECT_STREQ(texture->GetName(), "Arial texture");
    EXPECT_STREQ(material->GetName(), "Arial material");
    EXPECT_EQ(font->GetClassID(), ClassIDs::Font);
    EXPECT_EQ(texture->GetClassID(), ClassIDs::Texture2D);
    EXPECT_TRUE(font->IsPersistent());
    EXPECT_EQ(font->GetHideFlags(), 15u) << "objects of the built-in file are hidden and not saved";
    EXPECT_EQ(Table().Get(ClassIDs::Font, "Arial.ttf"), font) << "the second lookup finds the loaded object";
    // The material has no shader: waking it looks the default (error) shader
    // up, which this file holds as a mesh. Nothing else is reported.
    const std::string missingDefault =
        "The resource Internal-ErrorShader.shader could not be loaded from the resource file!";
    // Comparing two counts allows the error shader to be reported however often it is looked up,
    // but fails if a message about another resource appears.
    EXPECT_EQ(ConsoleCapture::Count("could not be loaded"), ConsoleCapture::Count(missingDefault))
        << ConsoleCapture::Text();
    // Emptying the text makes the count below cover the Mesh lookup alone.
    ConsoleCapture::Text().clear();

    EXPECT_EQ(Table().Get(ClassIDs::Mesh, "Arial.ttf"), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("The resource Arial.ttf could not be loaded from the resource file!"), 1u)
        << ConsoleCapture::Text();
}

// A lookup can fail at different stages: no key for the name and class, a key whose object is not
// in the file, or an object of the wrong class. All end in null and exactly one message with the
// requested name.
TEST_F(BuiltinResourceTest, FailedLookupsReportTheNameAndGiveNull)
{
    WriteDefaultResources(kSampleAssets);
    Table().Fill();

    struct Case {
        ClassID classID;
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {ClassIDs::Texture, "Soft.psd", "the key holds the exact class id, a base class does not match"},
        {ClassIDs::Texture2D, "NoSuchTexture.png", "an unknown name"},
        {ClassIDs::Mesh, "Sphere.fbx", "an entry whose object the file does not hold"},
        {ClassIDs::Shader, "Internal-ErrorShader.shader", "the file holds an object of an unrelated class"},
        {ClassIDs::Mesh, "cube.fbx", "names compare byte-wise"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the message of one lookup out of the count of the
        // next.
        ConsoleCapture console;
        EXPECT_EQ(Table().Get(c.classID, c.name), nullptr) << c.why;
        const std::string expected = std::string("The resource ") + c.name + " " + kMissingText;
        EXPECT_EQ(ConsoleCapture::Count(expected), 1u) << c.why << ": " << ConsoleCapture::Text();
    }
    // The same table still serves valid keys after the failures, with the exact class and exact
    // spelling that the cases above got wrong.
    EXPECT_NE(Table().Get(ClassIDs::Texture2D, "Soft.psd"), nullptr);
    EXPECT_NE(Table().Get(ClassIDs::Mesh, "Cube.fbx"), nullptr);
}

// The message tells the two outcomes apart, since both give null. "Font.shader" is not tried at
// all and stays silent, while the early names are tried and reported, as the sample file holds no
// shader for them.
TEST_F(BuiltinResourceTest, BeforeFillingOnlyTheEarlyShaderNamesAreLookedUp)
{
    WriteDefaultResources(kSampleAssets);
    ConsoleCapture console;

    EXPECT_FALSE(Table().IsFilled());
    EXPECT_EQ(Table().Get(ClassIDs::Font, "Arial.ttf"), nullptr);
    EXPECT_EQ(Table().Get(ClassIDs::Shader, "Font.shader"), nullptr);
    EXPECT_TRUE(ConsoleCapture::Text().empty()) << "other names give null silently: " << ConsoleCapture::Text();

    const char* const earlyNames[] = {"Internal-Halo.shader", "Internal-GUITexture.shader", "UI/UI-Default.shader",
                                      "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader"};
    for (const char* name : earlyNames)
    {
        ConsoleCapture::Text().clear();
        EXPECT_EQ(Table().Get(ClassIDs::Shader, name), nullptr) << name;
        EXPECT_EQ(ConsoleCapture::Count(std::string("The resource ") + name + " " + kMissingText), 1u) << name;
    }
}

// No resource file is written here, so filling works from the table's own names and ids and does
// not need the objects to exist.
TEST_F(BuiltinResourceTest, FillingRegistersEveryAssetSortedByNameThenClass)
{
    Table().Fill();
    const auto& entries = Table().GetEntries();

    EXPECT_TRUE(Table().IsFilled());
    EXPECT_EQ(Table().GetFilePath(), "Library/orvane default resources");
    ASSERT_EQ(entries.size(), 75u) << "39 named assets, 26 skin textures, 6 dialog textures, 4 script assets";
    for (size_t i = 1; i < entries.size(); ++i)
    {
        // The order must be strict: equal names need ascending class ids, so a duplicate of the
        // same name and class fails as well. Lookups by name and class can rely on this.
        const int order = std::strcmp(entries[i - 1].name, entries[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && entries[i - 1].classID < entries[i].classID))
            << entries[i - 1].name << " before " << entries[i].name;
    }
    for (const BuiltinResourceEntry& entry : entries)
    {
        EXPECT_NE(entry.classID, kNoClassID) << entry.name;
        EXPECT_EQ(entry.instanceID,
                  manager->InstanceIDForPathAndLocalID("Library/orvane default resources", entry.localID))
            << entry.name;
    }

    // Gives -1 if no entry has both the name and the class, which matches none of the expected
    // ids.
    auto localIDOf = [&](const char* name, ClassID classID) {
        for (const BuiltinResourceEntry& entry : entries)
            if (std::strcmp(entry.name, name) == 0 && entry.classID == classID)
                return entry.localID;
        return -1;
    };
    EXPECT_EQ(localIDOf("Arial.ttf", ClassIDs::Material), 10100);
    EXPECT_EQ(localIDOf("Arial.ttf", ClassIDs::Font), 10102);
    EXPECT_EQ(localIDOf("Arial.ttf", ClassIDs::Texture2D), 10103);
    // Texture ids run on without gaps: 26 skin textures take 11001 to 11026 and the 6 dialog
    // textures continue with 11027 to 11032. Adding or moving a name would shift those after it.
    EXPECT_EQ(localIDOf("GameSkin/box.png", ClassIDs::Texture2D), 11001);
    EXPECT_EQ(localIDOf("GameSkin/slidert humb hover.png", ClassIDs::Texture2D), 11012);
    EXPECT_EQ(localIDOf("GameSkin/textfield hover.png", ClassIDs::Texture2D), 11026);
    EXPECT_EQ(localIDOf("AuthorizationDialog/icon.png", ClassIDs::Texture2D), 11027);
    EXPECT_EQ(localIDOf("AuthorizationDialog/window.png", ClassIDs::Texture2D), 11032);
    EXPECT_EQ(localIDOf("GameSkin/GameSkin.guiskin", ClassIDs::ScriptBehaviour), 11000);
    EXPECT_EQ(localIDOf("GUISkin", ClassIDs::ScriptAsset), 12001);
    EXPECT_EQ(localIDOf("Sprites-Default.mat", ClassIDs::Material), 10754);
    EXPECT_EQ(localIDOf("UI/UI-Default.shader", ClassIDs::Shader), 10770);
    EXPECT_EQ(localIDOf("UI/UI-DefaultFont.shader", ClassIDs::Shader), 10782);
}
