#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/POSIX/FileSystem.h"
#include "TemporaryFolder.h"
#include "Runtime/persistence/ResourceImage.h"
#include "tests/persistence/PersistentManagerTestSupport.h"

namespace {

class PersistentManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartPersistenceRuntime();
        InstallFreshManager();
    }
    void TearDown() override
    {
        DestroyLoaded();
        SetPersistentManagerInstance(nullptr);
        manager.reset();
        ClearBaseFolder();
    }

    void InstallFreshManager()
    {
        SetPersistentManagerInstance(nullptr);
        manager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(manager.get());
    }

    std::string PathOf(const char* name) const { return folder.Path() + "/" + name; }

    InstanceID IDOf(const std::string& path, int32_t localID)
    {
        return manager->InstanceIDForPathAndLocalID(path.c_str(), localID);
    }

    StoredThing* Load(InstanceID id)
    {
        Object* object = PPtr<Object>::Resolve(id);
        if (object != nullptr)
            loaded.push_back(id);
        return static_cast<StoredThing*>(object);
    }

    void DestroyLoaded()
    {
        for (InstanceID id : loaded)
            if (Object* object = Object::FindInstanceID(id))
                DestroyObjectAndFree(object);
        loaded.clear();
    }

    // Files A (locals 1 and 5) and B (local 3): A1 -> B3, A5 -> A1, B3 -> A5.
    // Written with one manager; the test then starts over with a fresh one.
    void WriteTwoFiles()
    {
        const std::string a = PathOf("A.assets");
        const std::string b = PathOf("B.assets");
        ASSERT_TRUE(WriteStoredFile(*manager, a, {{1, 11, IDOf(b, 3)}, {5, 15, IDOf(a, 1)}}, {b}));
        ASSERT_TRUE(WriteStoredFile(*manager, b, {{3, 23, IDOf(a, 5)}}, {a}));
        InstallFreshManager();
    }

    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> manager;
    std::vector<InstanceID> loaded;
};

// Bytes of a serialized file held in the memory blocks OpenFileInMemory reads.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& path)
    {
        int64_t size = FileSizeAtPath(path.c_str());
        m_Bytes.resize(static_cast<size_t>(size));
        ReadFileIntoBuffer(path.c_str(), m_Bytes.data(), m_Bytes.size());
        m_Bytes.resize(ObjectFile::kMemoryBlockSize);
        m_Block = m_Bytes.data();
        m_Length = static_cast<size_t>(size);
    }
    uint8_t** Blocks() { return &m_Block; }
    size_t Length() const { return m_Length; }

private:
    std::vector<uint8_t> m_Bytes;
    uint8_t* m_Block = nullptr;
    size_t m_Length = 0;
};

}  // namespace

TEST_F(PersistentManagerTest, PathNamesIgnoreAsciiCaseAndKeepTheFirstSpelling)
{
    manager->Lock();
    EXPECT_EQ(manager->FileIndexForPath("Assets/Level.dat", false), -1);
    EXPECT_EQ(manager->FileIndexForPath("Assets/Level.dat", true), 0);
    EXPECT_EQ(manager->FileIndexForPath("ASSETS/level.DAT", true), 0);
    EXPECT_EQ(manager->FileIndexForPath(CoreString("assets/level.dat"), false), 0);
    EXPECT_EQ(manager->PathForFileIndex(0), "Assets/Level.dat");

    // Only A-Z fold: other bytes (here UTF-8 of an umlaut) stay distinct.
    EXPECT_EQ(manager->FileIndexForPath("\xC3\x84.dat", true), 1);
    EXPECT_EQ(manager->FileIndexForPath("\xC3\xA4.dat", true), 2);
    EXPECT_EQ(manager->PathForFileIndex(7), "");
    EXPECT_EQ(manager->PathForFileIndex(-1), "");
    manager->Unlock();
}

TEST_F(PersistentManagerTest, StoredObjectsCountFromTwoUntilTheLowRangeIsReserved)
{
    EXPECT_EQ(IDOf("a", 1), 2);
    EXPECT_EQ(IDOf("b", 7), 4);
    EXPECT_EQ(IDOf("A", 1), 2) << "same file, same local id";

    manager->ReserveLowInstanceIDs();
    EXPECT_EQ(IDOf("a", 2), 10002);
    manager->ReserveLowInstanceIDs();
    EXPECT_EQ(IDOf("a", 3), 10004) << "reserving again does not move the counter back";

    Object* runtime = Object::CreateByClassID(StoredThing::kClassID, 0, MemoryLabel::BaseObject,
                                              ObjectCreationMode::Register);
    EXPECT_LE(runtime->GetInstanceID(), -10002);
    DestroyObjectAndFree(runtime);
}

TEST_F(PersistentManagerTest, FilePathsResolveThroughTheRemapTableThenTheDataFolder)
{
    SetBaseFolder(CoreString(folder.Path().c_str()));
    manager->RemapPathName("library/orvane default resources", "/opt/builtin/default");
    EXPECT_EQ(manager->ResolveFilePath("Library/Orvane Default Resources"), "/opt/builtin/default");
    EXPECT_EQ(manager->ResolveFilePath("/abs/level0"), "/abs/level0");
    EXPECT_EQ(manager->ResolveFilePath("level0"), CoreString((folder.Path() + "/level0").c_str()));

    manager->RemapPathName("LIBRARY/orvane default resources", "");
    EXPECT_EQ(manager->ResolveFilePath("library/orvane default resources"),
              CoreString((folder.Path() + "/library/orvane default resources").c_str()));

    struct Case {
        const char* name;
        bool builtin;
    };
    for (const Case& c : {Case{"library/orvane default resources", true}, Case{"Library/Orvane_Web_Old", true},
                          Case{"library/orvane editor resources", true}, Case{"Resources/orvane_builtin_extra", false},
                          Case{"library/orvane default resources2", false}, Case{"", false}})
        EXPECT_EQ(PersistentManager::IsBuiltinResourcePath(c.name), c.builtin) << c.name;
}

// Two files written by the engine's writer refer to each other; reading one
// object pulls in the other file on demand through its external reference.
TEST_F(PersistentManagerTest, ReferencesResolveAcrossFilesByLoadingOnDemand)
{
    WriteTwoFiles();
    const std::string a = PathOf("A.assets");
    const std::string b = PathOf("B.assets");
    const InstanceID a1 = IDOf(a, 1);

    StoredThing* first = Load(a1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 11);
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(Object::FindInstanceID(a1), first);
    EXPECT_FALSE(manager->IsFileOpen(b.c_str())) << "B is known from A's externals but not opened yet";

    StoredThing* inB = Load(first->link.GetInstanceID());
    ASSERT_NE(inB, nullptr);
    EXPECT_EQ(inB->value, 23);
    EXPECT_TRUE(manager->IsFileOpen(b.c_str()));
    EXPECT_EQ(first->link.GetInstanceID(), IDOf(b, 3));

    StoredThing* a5 = Load(inB->link.GetInstanceID());
    ASSERT_NE(a5, nullptr);
    EXPECT_EQ(a5->value, 15);
    EXPECT_EQ(a5->link.GetInstanceID(), a1) << "a reference back into A names the object already loaded";
    EXPECT_EQ(StoredEventLog::Get().Events(), (std::vector<std::string>{"awake 11 1", "awake 23 1", "awake 15 1"}));

    EXPECT_EQ(Load(IDOf(a, 99)), nullptr) << "a local id the file does not hold";
    EXPECT_EQ(Load(IDOf(PathOf("missing.assets"), 1)), nullptr);
    EXPECT_EQ(manager->ReadObject(123456), nullptr) << "an id never handed out";
}

TEST_F(PersistentManagerTest, ReferencesConvertThroughTheFileOnTopOfTheActiveStack)
{
    WriteTwoFiles();
    const std::string a = PathOf("A.assets");
    const std::string b = PathOf("B.assets");
    ObjectFile* fileA = manager->GetObjectFile(a.c_str());
    ASSERT_NE(fileA, nullptr);
    const int32_t indexA = manager->FileIndexForPath(a.c_str(), false);

    manager->Lock();
    manager->PushActiveFile(indexA);
    struct Case {
        SerializedObjectReference reference;
        InstanceID expected;
    };
    const Case reads[] = {
        {{0, 5}, IDOf(a, 5)},  // the file itself
        {{1, 3}, IDOf(b, 3)},  // its first external
        {{3, 0}, 0},           // path id 0 is null whatever the file id
        {{0, 0}, 0},
        {{9, 1}, 0},           // no such external
    };
    for (const Case& c : reads)
        EXPECT_EQ(manager->LocalRefToInstanceID(c.reference), c.expected)
            << c.reference.fileID << "," << c.reference.pathID;

    auto written = [&](InstanceID id) {
        const SerializedObjectReference reference = manager->InstanceIDToLocalRef(id);
        return std::make_pair(reference.fileID, reference.pathID);
    };
    EXPECT_EQ(written(IDOf(a, 5)), std::make_pair(0, 5));
    EXPECT_EQ(written(IDOf(b, 3)), std::make_pair(1, 3));
    EXPECT_EQ(written(0), std::make_pair(0, 0));
    EXPECT_EQ(written(-20), std::make_pair(0, 0)) << "run-time objects are not stored";

    // A third file's object becomes A's second external.
    const std::string c = PathOf("C.assets");
    EXPECT_EQ(written(IDOf(c, 8)), std::make_pair(2, 8));
    EXPECT_EQ(written(IDOf(c, 9)), std::make_pair(2, 9));
    ASSERT_EQ(fileA->GetExternalCount(), 2u);
    EXPECT_EQ(fileA->GetExternal(1).pathName, CoreString(c.c_str()));
    EXPECT_EQ(manager->LocalRefToInstanceID({2, 8}), IDOf(c, 8));

    manager->PopActiveFile();
    EXPECT_EQ(manager->LocalRefToInstanceID({0, 5}), 0) << "nothing on the stack";
    manager->Unlock();
}

TEST_F(PersistentManagerTest, ClosingUnusedFilesKeepsMemoryFiles)
{
    WriteTwoFiles();
    const std::string a = PathOf("A.assets");
    const std::string b = PathOf("B.assets");
    ASSERT_TRUE(WriteStoredFile(*manager, PathOf("C.assets"), {{2, 32}}));
    MemoryFile inMemory(PathOf("C.assets"));
    ASSERT_NE(manager->GetObjectFile(a.c_str()), nullptr);
    ASSERT_NE(manager->GetObjectFile(b.c_str()), nullptr);
    ASSERT_TRUE(manager->OpenFileInMemory("memory/C", inMemory.Blocks(), 0, inMemory.Length()));
    const InstanceID a1 = IDOf(a, 1);

    {
        ConsoleCapture console;
        manager->CloseUnusedFiles();
        EXPECT_EQ(ConsoleCapture::Text(),
                  "Unloading 2 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)\n");
    }
    EXPECT_FALSE(manager->IsFileOpen(a.c_str()));
    EXPECT_FALSE(manager->IsFileOpen(b.c_str()));
    EXPECT_TRUE(manager->IsFileOpen("memory/C"));

    StoredThing* reopened = Load(a1);
    ASSERT_NE(reopened, nullptr) << "closed files reopen on demand, ids unchanged";
    EXPECT_EQ(reopened->value, 11);
    StoredThing* fromMemory = Load(IDOf("memory/C", 2));
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->value, 32);
}

TEST_F(PersistentManagerTest, NamedStreamsOpenOnceAndStayUntilClosed)
{
    const std::string path = PathOf("bundle.assets");
    ASSERT_TRUE(WriteStoredFile(*manager, path, {{4, 44}}));
    InstallFreshManager();

    EXPECT_FALSE(manager->OpenNamedFile("bundle", PathOf("nothing-here").c_str()));
    EXPECT_FALSE(manager->IsNamedFileLoaded("bundle"));

    ASSERT_TRUE(manager->OpenNamedFile("bundle", path.c_str()));
    ObjectFile* open = manager->GetObjectFile("bundle");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->IsPinned());
    EXPECT_TRUE(manager->IsNamedFileLoaded("bundle"));
    EXPECT_FALSE(manager->IsNamedFileLoaded("BUNDLE")) << "the stream names compare exactly";
    const InstanceID id = IDOf("bundle", 4);

    {
        // Opening it again keeps the reader that is open (its objects may be
        // loaded from it) instead of replacing it.
        ConsoleCapture console;
        EXPECT_TRUE(manager->OpenNamedFile("Bundle", path.c_str()));
        EXPECT_EQ(ConsoleCapture::Count("Tryng to load a stream which is already loaded."), 1u);
        MemoryFile bytes(path);
        EXPECT_TRUE(manager->OpenFileInMemory("bundle", bytes.Blocks(), 0, bytes.Length()));
        EXPECT_EQ(ConsoleCapture::Count("Tryng to load a stream which is already loaded."), 2u);
        EXPECT_EQ(manager->GetObjectFile("bundle"), open);
    }
    {
        ConsoleCapture console;
        manager->CloseUnusedFiles();
        EXPECT_EQ(ConsoleCapture::Text(),
                  "Unloading 0 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)\n");
    }
    StoredThing* thing = Load(id);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->value, 44);

    manager->CloseNamedFile("bundle");
    EXPECT_FALSE(manager->IsNamedFileLoaded("bundle"));
    EXPECT_FALSE(manager->IsFileOpen("bundle"));
    EXPECT_EQ(IDOf("bundle", 4), id) << "ids stay assigned after closing";
    manager->CloseNamedFile("never-opened");
}

TEST_F(PersistentManagerTest, RefusedStreamsAreNotOpen)
{
    std::vector<uint8_t> garbage(ObjectFile::kMemoryBlockSize, 0xEE);
    uint8_t* block = garbage.data();
    EXPECT_FALSE(manager->OpenFileInMemory("junk", &block, 0, 64));
    EXPECT_FALSE(manager->IsFileOpen("junk"));
    EXPECT_FALSE(manager->IsNamedFileLoaded("junk"));

    const std::string path = PathOf("junk.assets");
    ASSERT_TRUE(WriteBufferToFile(garbage.data(), 64, path.c_str()));
    EXPECT_FALSE(manager->OpenNamedFile("junk2", path.c_str()));
    EXPECT_EQ(manager->GetObjectFile(path.c_str()), nullptr);
}

TEST_F(PersistentManagerTest, ResourceImagesBesideTheFileAreAttached)
{
    const std::string path = PathOf("level0");
    ASSERT_TRUE(WriteStoredFile(*manager, path, {{1, 1}}));
    const char bytes[] = "image";
    ASSERT_TRUE(WriteBufferToFile(bytes, sizeof(bytes), (path + ".resG").c_str()));
    ASSERT_TRUE(WriteBufferToFile(bytes, sizeof(bytes), (path + ".resS").c_str()));
    InstallFreshManager();

    ObjectFile* file = manager->GetObjectFile(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetResourceImage(0), nullptr);
    EXPECT_FALSE(file->GetResourceImage(0)->IsStreamed());
    EXPECT_EQ(file->GetResourceImage(0)->GetSize(), sizeof(bytes));
    EXPECT_EQ(file->GetResourceImage(1), nullptr);
    ASSERT_NE(file->GetResourceImage(2), nullptr);
    EXPECT_TRUE(file->GetResourceImage(2)->IsStreamed());
}

TEST_F(PersistentManagerTest, QueriesAboutStoredObjects)
{
    WriteTwoFiles();
    const std::string a = PathOf("A.assets");
    EXPECT_EQ(manager->ClassIDAtPath(a.c_str(), 1), StoredThing::kClassID);
    EXPECT_EQ(manager->ClassIDAtPath(a.c_str(), 2), kNoClassID);
    EXPECT_EQ(manager->ClassIDAtPath(PathOf("missing").c_str(), 1), kNoClassID);

    LabeledArray<int32_t> locals{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    manager->CollectLoadableLocalIDs(a.c_str(), locals);
    EXPECT_EQ(std::vector<int32_t>(locals.begin(), locals.end()), (std::vector<int32_t>{1, 5}));

    EXPECT_TRUE(manager->IsObjectAvailable(IDOf(a, 5)));
    EXPECT_FALSE(manager->IsObjectAvailable(IDOf(a, 6)));
    EXPECT_FALSE(manager->IsObjectAvailable(IDOf(PathOf("missing"), 1)));
    EXPECT_FALSE(manager->IsObjectAvailable(999));
    manager->AddIntegrationRecord(998);
    EXPECT_TRUE(manager->IsObjectAvailable(998)) << "an id being loaded counts as available";
    manager->IntegrateAllAndAwake();

    const InstanceID a1 = IDOf(a, 1);
    const InstanceID a5 = IDOf(a, 5);
    ASSERT_NE(Load(a1), nullptr);
    std::set<InstanceID> ids;
    manager->CollectLoadedInstanceIDs(a.c_str(), ids);
    EXPECT_EQ(ids, std::set<InstanceID>{a1}) << "only loaded objects";

    EXPECT_FALSE(manager->ForgetFile(PathOf("never-mentioned").c_str()));
    EXPECT_TRUE(manager->ForgetFile(a.c_str()));
    EXPECT_NE(IDOf(a, 5), a5) << "forgotten pairs get new ids";
}

TEST_F(PersistentManagerTest, ReloadingReadsTheStoredDataAgain)
{
    WriteTwoFiles();
    const std::string a = PathOf("A.assets");
    StoredThing* thing = Load(IDOf(a, 1));
    ASSERT_NE(thing, nullptr);
    thing->value = 999;
    EXPECT_TRUE(manager->ReloadObjectFromDisk(thing));
    EXPECT_EQ(thing->value, 11);
    EXPECT_EQ(Object::FindInstanceID(thing->GetInstanceID()), thing) << "the same object, not a new one";
    EXPECT_EQ(StoredEventLog::Get().Events(), (std::vector<std::string>{"awake 11 1", "awake 11 1"}));

    ConsoleCapture console;
    StoredThing* runtime = MakeStoredThing(0, 5);
    EXPECT_FALSE(manager->ReloadObjectFromDisk(runtime));
    EXPECT_EQ(ConsoleCapture::Count("Trying to reload asset from disk that is not stored on disk"), 1u);
    DestroyObjectAndFree(runtime);

    StoredThing* orphan = MakeStoredThing(IDOf(PathOf("gone.assets"), 1), 5);
    EXPECT_FALSE(manager->ReloadObjectFromDisk(orphan));
    EXPECT_EQ(ConsoleCapture::Count("Trying to reload asset but can't find object on disk"), 1u);
    DestroyObjectAndFree(orphan);
}

TEST_F(PersistentManagerTest, DetachingForgetsTheIdAndMayMarkTheObjectDestroyed)
{
    WriteTwoFiles();
    const std::string a = PathOf("A.assets");
    const InstanceID a1 = IDOf(a, 1);
    const InstanceID a5 = IDOf(a, 5);

    // A loaded object that is not persistent is left alone.
    StoredThing* impostor = MakeStoredThing(a5, 0);
    manager->DetachObject(a5, 1);
    EXPECT_TRUE(manager->IsObjectAvailable(a5));
    EXPECT_EQ(IDOf(a, 5), a5);
    DestroyObjectAndFree(impostor);

    // Destroying a loaded stored object marks it destroyed in its file.
    StoredThing* thing = Load(a1);
    ASSERT_NE(thing, nullptr);
    DestroyObjectAndFree(thing);
    EXPECT_FALSE(manager->GetObjectFile(a.c_str())->IsObjectAvailable(1));
    EXPECT_NE(IDOf(a, 1), a1) << "the id was forgotten";
    EXPECT_EQ(Load(IDOf(a, 1)), nullptr);

    // Mode 0 forgets the id but leaves the file's entry.
    StoredThing* kept = Load(a5);
    ASSERT_NE(kept, nullptr);
    manager->DetachObject(a5, 0);
    EXPECT_FALSE(kept->IsPersistent());
    EXPECT_TRUE(manager->GetObjectFile(a.c_str())->IsObjectAvailable(5));
    EXPECT_NE(IDOf(a, 5), a5);
}
