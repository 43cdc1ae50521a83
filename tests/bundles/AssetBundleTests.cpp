#include "Runtime/bundles/AssetBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "LogRecorder.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "TemporaryFolder.h"
#include "bundles/BundleTestSupport.h"

namespace {

const std::string kURL = "http://127.0.0.1/bundles/cars.orvane3d";

// A package written with the data builder: "CAB-1234" holding the bundle (at
// local id 1 unless left out) and a text asset, and "CAB-1234-more" with two
// text assets, one of them stored under the same name as the first.
struct Package {
    std::vector<std::string> files;
    std::vector<uint8_t> container;
};

class AssetBundleTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StartDataBuilderRuntime(); }
    void SetUp() override
    {
        manager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(manager.get());
    }
    void TearDown() override
    {
        for (WebFileStream* stream : streams)
            stream->Release();
        SetPersistentManagerInstance(nullptr);
        manager.reset();
    }

    Package Write(const std::vector<std::string>& names, bool withBundle, bool compressed = false)
    {
        Package package{names, bundle_test::WritePackage(folder.Path(), names, withBundle, compressed)};
        EXPECT_FALSE(package.container.empty());
        return package;
    }
    // A finished download of the container.
    WebFileStream* Download(const std::vector<uint8_t>& container)
    {
        auto* stream = new WebFileStream(nullptr, 0, 0);
        stream->AddReference();
        streams.push_back(stream);
        stream->Feed(container.data(), container.size(), true);
        stream->WaitAndIntegrate();
        return stream;
    }
    std::string TextOf(InstanceID id)
    {
        auto* asset = static_cast<TextAsset*>(PPtr<Object>(id).Resolve());
        return asset != nullptr ? std::string(asset->GetScriptText().c_str()) : std::string("<none>");
    }

    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> manager;
    std::vector<WebFileStream*> streams;
};

}  // namespace

TEST_F(AssetBundleTest, FileNamesDecideWhetherADownloadIsABundle)
{
    struct Case {
        std::vector<std::string> names;
        bool valid;
    };
    const Case cases[] = {
        {{"CAB-1234"}, true},
        {{"CustomAssetBundle-abc"}, true},
        {{"sharedassets0.assets", "BuildPlayer-Level1"}, true},
        {{"BuildPlayer-Level1"}, true},
        {{"sharedassets0.assets"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAssetBundleFileList(c.names), c.valid) << (c.names.empty() ? "(empty)" : c.names[0]);

    const Package package = Write({"sharedassets0.assets", "other.assets"}, false);
    ConsoleCapture console;
    EXPECT_EQ(ExtractAssetBundle(Download(package.container), kURL), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("The orvane3d file is not a valid asset bundle."), 1u);
    EXPECT_FALSE(manager->IsNamedFileLoaded("sharedassets0.assets"));
}

TEST_F(AssetBundleTest, ADownloadBecomesOneBundleWhoseTablesRoundTrip)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        const std::string first = compressed ? "CAB-lzma" : "CAB-1234";
        const Package package = Write({first, first + "-more"}, true, compressed);
        WebFileStream* stream = Download(package.container);
        ASSERT_FALSE(stream->HasError()) << stream->GetErrorText();
        ConsoleCapture console;
        AssetBundle* bundle = ExtractAssetBundle(stream, kURL);
        ASSERT_NE(bundle, nullptr) << ConsoleCapture::Text();
        EXPECT_EQ(ConsoleCapture::Text(), "");
        EXPECT_EQ(ExtractAssetBundle(stream, kURL), bundle);
        EXPECT_TRUE(manager->IsNamedFileLoaded(first.c_str()));
        EXPECT_TRUE(manager->IsNamedFileLoaded((first + "-more").c_str()));

        EXPECT_EQ(bundle->GetClassID(), ClassIDs::AssetBundle);
        EXPECT_EQ(bundle->GetHideFlags(), 4u);
        EXPECT_EQ(bundle->m_RuntimeCompatibility, 1u);
        ASSERT_EQ(bundle->m_ScriptCompatibility.size(), 1u);
        EXPECT_EQ(bundle->m_ScriptCompatibility[0].assemblyName, "Assembly-CSharp.dll");
        EXPECT_EQ(bundle->m_ScriptCompatibility[0].hash, 7u);
        ASSERT_EQ(bundle->m_ClassCompatibility.size(), 1u);
        EXPECT_EQ(bundle->m_ClassCompatibility[0].second, 0x1234u);
        ASSERT_EQ(bundle->m_PreloadTable.size(), 1u);
        EXPECT_EQ(bundle->m_MainAsset.preloadSize, 1);

        // Equal names keep the order they were written in.
        const auto range = bundle->GetContainerRange("textures/car.png");
        ASSERT_EQ(std::distance(range.first, range.second), 2);
        EXPECT_EQ(TextOf(range.first->second.asset.GetInstanceID()), "first");
        EXPECT_EQ(TextOf(std::next(range.first)->second.asset.GetInstanceID()), "third");
        EXPECT_EQ(TextOf(bundle->m_PreloadTable[0].GetInstanceID()), "second");
        EXPECT_EQ(bundle->GetContainerRange("capital").first, bundle->GetContainerRange("capital").second);
        EXPECT_EQ(bundle->GetFileNames().size(), 2u);

        UnloadAssetBundle(bundle, true);
        EXPECT_FALSE(manager->IsNamedFileLoaded(first.c_str()));
        EXPECT_FALSE(manager->IsNamedFileLoaded((first + "-more").c_str()));
    }
}

TEST_F(AssetBundleTest, TheTypeTreeDeclaresVersion3AndTheFieldsInStoredOrder)
{
    auto* bundle = static_cast<AssetBundle*>(
        Object::CreateByClassID(ClassIDs::AssetBundle, 0, MemoryLabel::Serialization, ObjectCreationMode::Register));
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.OpenNode("Base", "AssetBundle", nullptr, 0);
    bundle->TransferTypeTree(transfer);
    transfer.CloseNode();
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_PreloadTable:vector", "m_Container:map",
                                                "m_MainAsset:AssetInfo", "m_ScriptCompatibility:vector",
                                                "m_ClassCompatibility:vector", "m_RuntimeCompatibility:unsigned int"}));
    const TypeTree* key = FindTypeTreeChild(tree, "m_Container.Array.data.first");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_Type, "string");
    DestroyObjectAndFree(bundle);
}

TEST_F(AssetBundleTest, ASecondDownloadWithTheSameFilesIsRefusedAndRegistersNothing)
{
    const Package package = Write({"CAB-1234", "CAB-1234-more"}, true);
    ASSERT_NE(ExtractAssetBundle(Download(package.container), kURL), nullptr);
    const Package other = Write({"CAB-5678", "CAB-1234-more"}, true);
    ConsoleCapture console;
    EXPECT_EQ(ExtractAssetBundle(Download(other.container), "http://user:secret@127.0.0.1/second.orvane3d"), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("The asset bundle 'http://127.0.0.1/second.orvane3d' can't be loaded because "
                                    "another asset bundle with the same files are already loaded"),
              1u);
    EXPECT_EQ(ConsoleCapture::Count("secret"), 0u);
    EXPECT_FALSE(manager->IsNamedFileLoaded("CAB-5678"));
}

TEST_F(AssetBundleTest, APackageWithoutItsBundleObjectIsRefusedAsBuiltForAnOlderRuntime)
{
    const Package package = Write({"CAB-1234", "CAB-1234-more"}, false);
    ConsoleCapture console;
    EXPECT_EQ(ExtractAssetBundle(Download(package.container), kURL), nullptr);
    EXPECT_EQ(ConsoleCapture::Count("The asset bundle '" + kURL +
                                    "' could not be loaded because it is not compatible with this newer version of "
                                    "the Orvane runtime. Rebuild the AssetBundle to fix this error."),
              1u);
    EXPECT_FALSE(manager->IsNamedFileLoaded("CAB-1234"));
    EXPECT_FALSE(manager->IsNamedFileLoaded("CAB-1234-more"));
}

TEST_F(AssetBundleTest, EachDifferingScriptHashWarnsThenOneErrorRefusesTheBundle)
{
    auto* scripts = static_cast<ScriptingManager*>(Object::CreateByClassID(
        ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ASSERT_EQ(FindScriptingManager(), scripts);
    // Loaded scripts hash 0; the bundle relies on two of them with other
    // hashes, one the player knows with its own hash and one it lacks.
    const std::pair<const char*, const char*> loaded[] = {{"CarEngine", "Racing"}, {"Wheel", ""}, {"Horn", ""}};
    for (const auto& [name, nameSpace] : loaded) {
        auto* script = static_cast<ScriptAsset*>(
            Object::CreateByClassID(ClassIDs::ScriptAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        script->Init("", name, nameSpace, "Assembly-CSharp.dll", false);
    }
    auto* bundle = static_cast<AssetBundle*>(
        Object::CreateByClassID(ClassIDs::AssetBundle, 0, MemoryLabel::Serialization, ObjectCreationMode::Register));
    bundle->m_ScriptCompatibility = {{"CarEngine", "Racing", "Assembly-CSharp.dll", 0x11},
                                     {"Horn", "", "Assembly-CSharp.dll", 0},
                                     {"Missing", "", "Assembly-CSharp.dll", 0x33},
                                     {"Wheel", "", "Assembly-CSharp.dll", 0x22}};

    LogRecorder log;
    CoreString error;
    EXPECT_FALSE(bundle->CheckCompatibility("http://user:secret@127.0.0.1/cars.orvane3d", error));
    ASSERT_EQ(LogRecorder::Entries().size(), 2u);
    const char* warned[] = {"AssetBundle loading failed because the Racing.CarEngine script serialization hash does "
                            "not match. Supported: 00000000, loading: 00000011\n",
                            "AssetBundle loading failed because the Wheel script serialization hash does not match. "
                            "Supported: 00000000, loading: 00000022\n"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(LogRecorder::Entries()[i].message, warned[i]);
        EXPECT_EQ(LogRecorder::Entries()[i].mode & kLogModeWarning, kLogModeWarning);
    }
    EXPECT_EQ(error, "The asset bundle 'http://127.0.0.1/cars.orvane3d' could not be loaded because it references "
                     "scripts that are not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                     "this error.");

    // Matching hashes and scripts the player lacks pass.
    bundle->m_ScriptCompatibility.erase(bundle->m_ScriptCompatibility.begin());
    bundle->m_ScriptCompatibility.pop_back();
    EXPECT_TRUE(bundle->CheckCompatibility(kURL, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(LogRecorder::Entries().size(), 2u);
}

TEST_F(AssetBundleTest, UrlsLoseTheirUserInformationInMessages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://user:pass@host/a/b", "http://host/a/b"},
        {"https://user@host:8080/x?y=@z", "https://host:8080/x?y=@z"},
        {"http://host/a@b", "http://host/a@b"},
        {"file:///tmp/a", "file:///tmp/a"},
        {"", ""},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(URLForDisplay(url), shown) << url;
}

