/*
 * Exercises ResourceManager: its path container, its dependency table, their byte layout and type
 * tree, and the preloading that walks the table. Tests build input with ResourceStream, read it
 * into a fresh manager and then inspect the container, the written bytes or the loads asked for.
 * The stream holds the container first and the dependencies second, so tests interested in one
 * still write the other as empty. The fixture destroys the remaining objects after each test,
 * including assets that preloading created.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// The stream of a ResourceManager as the engine stores it outside a file
// (references as (instance id, 0)).
class ResourceStream {
public:
    ResourceStream& Int(int32_t value)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + 4);
        return *this;
    }
    // Length, characters, then zeros up to a multiple of 4: "abc" takes 4 + 3 + 1 = 8 bytes and
    // "abcd" 4 + 4 = 8. Padding looks at the size of the whole stream, which works because each
    // earlier item also ends on a multiple of 4.
    ResourceStream& Path(const std::string& path)
    {
        Int(static_cast<int32_t>(path.size()));
        m_Bytes.insert(m_Bytes.end(), path.begin(), path.end());
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    ResourceStream& Reference(InstanceID id) { return Int(id).Int(0); }

    // Keeps the order it is given, without sorting, so tests can hand the manager unsorted entries
    // and check the order it makes of them.
    ResourceStream& Container(const std::vector<std::pair<std::string, InstanceID>>& entries)
    {
        Int(static_cast<int32_t>(entries.size()));
        for (const auto& [path, id] : entries)
            Path(path).Reference(id);
        return *this;
    }
    // An entry is the object's reference, the number of its dependencies and their references;
    // {-40, {-20, -22}} gives the words -40, 0, 2, -20, 0, -22, 0.
    ResourceStream& Dependencies(const std::vector<std::pair<InstanceID, std::vector<InstanceID>>>& entries)
    {
        Int(static_cast<int32_t>(entries.size()));
        for (const auto& [object, dependencies] : entries)
        {
            Reference(object).Int(static_cast<int32_t>(dependencies.size()));
            for (InstanceID dependency : dependencies)
                Reference(dependency);
        }
        return *this;
    }
    const LabeledArray<uint8_t>& Bytes() const { return m_Bytes; }

private:
    LabeledArray<uint8_t> m_Bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
};

// Records the references a remap transfer visits.
class ReferenceRecorder : public GenerateIDFunctor {
public:
    std::vector<InstanceID> visited;
    InstanceID GenerateInstanceID(InstanceID id, int32_t) override
    {
        visited.push_back(id);
        return id;
    }
};

class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadID();
        StartObjectRuntime();
        manager = static_cast<ResourceManager*>(Object::CreateByClassID(
            ClassIDs::ResourceManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }
    void TearDown() override
    {
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        // Collects the ids first, so the live objects are not being walked while destroying
        // changes them. The manager is among them.
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }

    void Read(const ResourceStream& stream) { ReadObjectFromBytes(*manager, stream.Bytes(), 0); }

    std::vector<std::pair<std::string, InstanceID>> Found(const char* query) const
    {
        std::vector<std::pair<std::string, InstanceID>> found;
        const ResourceManager::Range range = manager->FindPath(query);
        for (auto it = range.first; it != range.second; ++it)
            found.emplace_back(std::string(it->first.c_str()), it->second.GetInstanceID());
        return found;
    }

    ResourceManager* manager = nullptr;
};

using Entries = std::vector<std::pair<std::string, InstanceID>>;

}  // namespace

TEST_F(ResourceManagerTest, IsARegisteredGlobalManagerOfSlotTwelve)
{
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetClassID(), ClassIDs::ResourceManager);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::ResourceManager), "ResourceManager");
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::ResourceManager, ClassIDs::GlobalGameManager));
    EXPECT_TRUE(manager->SkipInGarbageScan());

    // Creating the manager does not install it; the accessor follows the slot alone.
    EXPECT_EQ(ResourceManagerInstance(), nullptr);
    SetManagerSlot(kResourceManagerSlot, manager);
    EXPECT_EQ(ResourceManagerInstance(), manager);
}

TEST_F(ResourceManagerTest, PathsAreOrderedByteWiseAndEqualPathsKeepFileOrder)
{
    // The paths arrive unsorted, with textures/car three times. 'Z' (0x5A) sorts before 'a'
    // (0x61), and the byte 0xC3 comes after 't' (0x74), although signed characters would put it
    // first.
    Read(ResourceStream()
             .Container({{"textures/car", -20}, {"b", -22}, {"textures/car", -24}, {"a", -26}, {"ab", -28},
                         {"textures/car", -30}, {"\xc3\xa9t\xc3\xa9", -32}, {"Zebra", -34}})
             .Dependencies({}));

    Entries all;
    for (const auto& [path, reference] : manager->GetContainer())
        all.emplace_back(std::string(path.c_str()), reference.GetInstanceID());
    EXPECT_EQ(all, (Entries{{"Zebra", -34},
                            {"a", -26},
                            {"ab", -28},
                            {"b", -22},
                            {"textures/car", -20},
                            {"textures/car", -24},
                            {"textures/car", -30},
                            {"\xc3\xa9t\xc3\xa9", -32}}))
        << "bytes compare unsigned, a prefix comes first";
}

TEST_F(ResourceManagerTest, FindPathLowerCasesTheQueryOnly)
{
    // textures/carx is there to show that a longer path with the same beginning stays out of the
    // range for textures/car; the query textures/ca shows the reverse.
    Read(ResourceStream()
             .Container({{"textures/car", -20}, {"Upper/Case", -22}, {"textures/car", -24}, {"textures/carx", -26},
                         {"\xc3\x89t\xc3\xa9", -28}})
             .Dependencies({}));

    struct Case {
        const char* query;
        Entries expected;
    };
    const Case cases[] = {
        {"textures/car", {{"textures/car", -20}, {"textures/car", -24}}},
        {"Textures/CAR", {{"textures/car", -20}, {"textures/car", -24}}},
        {"Upper/Case", {}},  // a stored capital is never found
        {"upper/case", {}},
        {"textures/ca", {}},
        {"\xc3\x89t\xc3\xa9", {{"\xc3\x89t\xc3\xa9", -28}}},  // only A-Z are lowered
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.query), c.expected) << c.query;
}

TEST_F(ResourceManagerTest, WritingAndReadingKeepTheLayout)
{
    // The chain returns a reference to a temporary that ends with this statement, so its bytes are
    // moved into a named stream instead of being kept by reference.
    const ResourceStream stream = std::move(ResourceStream()
                                                .Container({{"abc", -20}, {"abcd", -22}, {"abc", -24}})
                                                .Dependencies({{-40, {-20, -22}}, {-30, {}}, {-50, {-24}}}));
    Read(stream);

    LabeledArray<uint8_t> written{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*manager, written, 0);
    const ResourceStream sorted = std::move(ResourceStream()
                                                .Container({{"abc", -20}, {"abc", -24}, {"abcd", -22}})
                                                .Dependencies({{-50, {-24}}, {-40, {-20, -22}}, {-30, {}}}));
    EXPECT_EQ(written, sorted.Bytes()) << "container in key order, dependency entries sorted by m_Object";

    ReferenceRecorder recorder;
    ReferenceRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&recorder);
    manager->TransferReferences(remap);
    // References are visited in stream order: the three container values, then for each entry its
    // object followed by its dependencies. An id that occurs twice, such as -20, is visited twice.
    EXPECT_EQ(recorder.visited, (std::vector<InstanceID>{-20, -24, -22, -50, -24, -40, -20, -22, -30}));
}

TEST_F(ResourceManagerTest, ADamagedCountReadsNothingPastTheStream)
{
    ResourceStream stream;
    // Claims 0x40000000 = 1073741824 entries in a stream of 4 + 8 + 8 = 20 bytes that holds just
    // one. Not even that complete first entry is kept.
    stream.Int(0x40000000).Path("a").Reference(-20);
    ReadObjectFromBytes(*manager, stream.Bytes(), 0);
    EXPECT_TRUE(manager->GetContainer().empty());
    EXPECT_TRUE(manager->GetDependentAssets().empty());
}

TEST_F(ResourceManagerTest, TypeTreeDescribesTheMapAndTheDependencies)
{
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);

    std::vector<std::string> lines;
    // Takes itself as a parameter because a lambda cannot name itself, and states its return type
    // because the recursive call comes before one could be deduced. A parent's line comes before
    // its children, which are indented two spaces further.
    auto walk = [&](auto& self, const TypeTree& node, int depth) -> void {
        lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + node.m_Type.c_str() + " " +
                        node.m_Name.c_str() + " " + std::to_string(node.m_MetaFlag));
        for (const TypeTree& child : node.m_Children)
            self(self, child, depth + 1);
    };
    walk(walk, tree, 0);
    // The map's flag also appears on its Array, pair and string nodes, but not on the size or on
    // the PPtr value.
    const std::vector<std::string> expected = {
        "ResourceManager Base 32768",
        "  map m_Container 32768",
        "    Array Array 32768",
        "      int size 0",
        "      pair data 32768",
        "        string first 32768",
        "          Array Array 16385",  // hidden, the stream aligns after the characters
        "            int size 1",
        "            char data 1",
        "        PPtr<Object> second 0",
        "          int m_FileID 1",
        "          int m_PathID 1",
        "  vector m_DependentAssets 0",
        "    Array Array 0",
        "      int size 0",
        "      ResourceManager_Dependency data 0",
        "        PPtr<Object> m_Object 0",
        "          int m_FileID 1",
        "          int m_PathID 1",
        "        vector m_Dependencies 0",
        "          Array Array 0",
        "            int size 0",
        "            PPtr<Object> data 0",
        "              int m_FileID 1",
        "              int m_PathID 1",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ResourceManagerTest, PreloadingFollowsDependenciesDepthFirstOnce)
{
    InMemoryPersistentManager files;
    for (InstanceID id : {2, 4, 6, 8, 10})
        files.stored[id] = ClassIDs::Texture2D;
    // 2 -> (4, 6); 4 -> (8, 2); 8 -> (4); 6 -> (10); 10 has no entry.
    Read(ResourceStream().Container({}).Dependencies({{8, {4}}, {2, {4, 6}}, {4, {8, 2}}, {6, {10}}}));

    // 4 is read first, then its list (8, 2): 8, whose own dependency 4 is already done, then 2.
    // Back in the first list 6 follows, and through it 10. Asset 2 is read only because 4 lists
    // it; preloading does not load the start asset itself.
    manager->PreloadDependencies(2);
    EXPECT_EQ(files.reads, (std::vector<InstanceID>{4, 8, 2, 6, 10}))
        << "depth first in list order; 2 is loaded as a dependency of 4 and not followed again";
    for (InstanceID id : {2, 4, 6, 8, 10})
        EXPECT_NE(Object::FindInstanceID(id), nullptr) << id;

    // Cleared so that only the next two calls count. 12 is neither stored nor listed.
    files.reads.clear();
    manager->PreloadDependencies(10);
    manager->PreloadDependencies(12);
    EXPECT_TRUE(files.reads.empty()) << "assets without an entry preload nothing";
}

TEST_F(ResourceManagerTest, ACycleOfTwoPreloadsTheOtherAssetOnce)
{
    InMemoryPersistentManager files;
    files.stored[2] = ClassIDs::Texture2D;
    files.stored[4] = ClassIDs::Texture2D;
    Read(ResourceStream().Container({}).Dependencies({{2, {4}}, {4, {2}}}));

    manager->PreloadDependencies(2);
    EXPECT_EQ(files.reads, (std::vector<InstanceID>{4, 2})) << "B once, then A as B's dependency, then stop";
}

TEST_F(ResourceManagerTest, AVeryDeepChainDoesNotExhaustTheStack)
{
    // Nothing is stored, so each load gives no object; the walk goes on all the same, since it
    // follows the ids in the table.
    InMemoryPersistentManager files;
    constexpr int kDepth = 300000;
    std::vector<std::pair<InstanceID, std::vector<InstanceID>>> chain;
    chain.reserve(kDepth);
    // Entry i leads from 2i to 2(i + 1): 2 to 4, 4 to 6, up to 600000 to 600002. A walk with one
    // call level per link would need 300000 nested calls.
    for (int i = 1; i <= kDepth; ++i)
        chain.push_back({2 * i, {2 * (i + 1)}});
    Read(ResourceStream().Container({}).Dependencies(chain));

    manager->PreloadDependencies(2);
    // One read per link; the first is 4 because the start asset is not read, and the last, 600002,
    // has no entry of its own.
    ASSERT_EQ(files.reads.size(), static_cast<size_t>(kDepth));
    EXPECT_EQ(files.reads.front(), 4);
    EXPECT_EQ(files.reads.back(), 2 * (kDepth + 1));
}
