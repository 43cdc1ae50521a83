/*
 * Exercises loading stored objects on one thread and handing them to the main thread through
 * waiting records. A threaded read builds objects and leaves them unregistered in records;
 * integration then registers and awakens them, through IntegrateLoadedObjects once the loading
 * thread has allowed it, or directly through a resolve or IntegrateAllAndAwake. The fixture owns
 * the manager, which the global pointer follows, and one thread that allows integration. The
 * shared event log shows which step ran, in what order and on which thread. Records have to be
 * emptied before the allowing thread can be joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "TemporaryFolder.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/LoadProgress.h"
#include "tests/persistence/PersistentManagerTestSupport.h"

namespace {

// File "A.assets" with locals 1, 2, 3 (values 10, 20, 30; 2 refers to 3),
// written with one manager and read with a fresh one.
class ThreadedLoadingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The path must be set before IDOf is used, since ids are looked up by path. The second
        // Install drops the manager that wrote the file, so the reads can't profit from anything
        // it still held.
        StartPersistenceRuntime();
        Install();
        path = folder.Path() + "/A.assets";
        ASSERT_TRUE(WriteStoredFile(*manager, path, {{1, 10}, {2, 20, IDOf(3)}, {3, 30}}));
        Install();
    }
    void TearDown() override
    {
        // The thread runs inside the manager, so it has to end before the manager is freed. Tests
        // that joined it themselves leave it not joinable, and the others must have emptied the
        // records or this join would not return.
        if (allower.joinable())
            allower.join();
        // IDOf asks the manager, so the objects are freed while it still exists. Ids that were not
        // loaded, or sit unregistered in a record, are not found and are passed over.
        for (InstanceID id : {IDOf(1), IDOf(2), IDOf(3)})
            if (Object* object = Object::FindInstanceID(id))
                DestroyObjectAndFree(object);
        SetPersistentManagerInstance(nullptr);
        manager.reset();
    }

    // Replaces the manager and with it all id mappings, so ids obtained earlier must be looked up
    // again. The global pointer is cleared first because the assignment destroys the old manager,
    // which would otherwise leave it dangling for a moment.
    void Install()
    {
        SetPersistentManagerInstance(nullptr);
        manager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(manager.get());
    }

    // The result belongs to the manager installed at the time of the call. Asking again for the
    // same path and local id gives the same id.
    InstanceID IDOf(int32_t localID) { return manager->InstanceIDForPathAndLocalID(path.c_str(), localID); }

    // Reads the ids on a loading thread and waits for it to finish.
    void ReadOnLoadingThread(std::vector<InstanceID> ids)
    {
        // The lambda borrows ids by reference, which holds because the join comes before the
        // function returns. The allocation manager is set up and cleaned up on the loading thread
        // itself, around the read.
        std::thread loader([&] {
            GetAllocationManager().ThreadInitialize();
            manager->ReadObjectsThreaded(ids.data(), static_cast<int>(ids.size()), nullptr);
            GetAllocationManager().ThreadCleanup();
        });
        loader.join();
    }

    // A loading thread that allows integration and waits for it.
    void StartAllowing()
    {
        // Returns only once permission is visible, so the caller's next integration call can't be
        // turned away for coming too early. Callers have a record waiting, which keeps the thread
        // from finishing before the flag is seen. Join before starting again: assigning to a
        // joinable std::thread terminates the process.
        allower = std::thread([this] { manager->AllowIntegrationAndWait(); });
        while (!manager->IsIntegrationAllowed())
            std::this_thread::yield();
    }

    // A threaded read of value 10 appears as "threaded 10", or "threaded 10 main" when it ran on
    // the main thread; awakening it appears as "awake 10 3".
    std::vector<std::string> Events() { return StoredEventLog::Get().Events(); }

    TemporaryFolder folder;
    std::string path;
    // Sole owner; the global manager pointer only borrows it and is cleared before each reset.
    std::unique_ptr<PathNamePersistentManager> manager;
    // Must be joined before the fixture is destroyed, since destroying a joinable std::thread
    // terminates the process.
    std::thread allower;
};

}  // namespace

// The share is done / total * weight: one step of 4 at weight 0.5 gives 1 / 4 * 0.5 = 0.125. A
// total of 0 would divide by zero, so it reports 1 whatever the weight and leaves done at 0.
TEST(LoadProgress, StepsCountUpToTheTotalAndReportTheWeightedShare)
{
    struct Case {
        float total;
        float weight;
        int steps;
        float expectedDone;
        float expectedShare;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 1, 0.0f, 1.0f},  // nothing to load: complete
        {4.0f, 0.5f, 1, 1.0f, 0.125f},
        {4.0f, 1.0f, 4, 4.0f, 1.0f},
        {2.0f, 1.0f, 5, 2.0f, 1.0f},  // extra steps do not pass the total
    };
    for (const Case& c : cases) {
        // Starts outside the range of real shares, so a step that failed to write would show.
        float share = -1.0f;
        LoadProgress progress{&share, c.weight, c.total, 0.0f};
        for (int i = 0; i < c.steps; ++i)
            progress.Step();
        EXPECT_FLOAT_EQ(progress.done, c.expectedDone) << c.total;
        EXPECT_FLOAT_EQ(share, c.expectedShare) << c.total;
    }
    // Without a destination a step still counts; there is just nowhere to report the share.
    LoadProgress withoutDestination{nullptr, 1.0f, 3.0f, 0.0f};
    withoutDestination.Step();
    EXPECT_FLOAT_EQ(withoutDestination.done, 1.0f);
}

TEST_F(ThreadedLoadingTest, LoadingThreadReadsWaitUnregisteredUntilIntegrated)
{
    ReadOnLoadingThread({IDOf(1), IDOf(2)});
    // Objects are read in the order requested. No "awake" entry exists yet, because awakening
    // belongs to integration.
    EXPECT_EQ(Events(), (std::vector<std::string>{"threaded 10", "threaded 20"}));
    EXPECT_TRUE(manager->HasObjectsToIntegrate());
    EXPECT_TRUE(manager->IsBeingLoaded(IDOf(1)));
    // Kept to show further down that integration registers this very object and does not build a
    // second one.
    Object* waiting = manager->ObjectBeingIntegrated(IDOf(1));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(Object::FindInstanceID(IDOf(1)), nullptr);
    // The object already counts as persistent while it is still unregistered.
    EXPECT_TRUE(waiting->IsPersistent());

    // Not allowed yet: nothing happens, whatever the budget.
    manager->IntegrateLoadedObjects(10.0f);
    EXPECT_EQ(Object::FindInstanceID(IDOf(1)), nullptr);
    EXPECT_TRUE(manager->HasObjectsToIntegrate());
    EXPECT_EQ(Events().size(), 2u);

    // The small budget may spread the records over several calls, hence the loop. It also lets the
    // allowing thread finish, as its wait lasts until no record is left.
    StartAllowing();
    while (manager->HasObjectsToIntegrate())
        manager->IntegrateLoadedObjects(0.01f);
    allower.join();
    EXPECT_FALSE(manager->IsIntegrationAllowed());
    EXPECT_EQ(Object::FindInstanceID(IDOf(1)), waiting);
    EXPECT_NE(Object::FindInstanceID(IDOf(2)), nullptr);
    // Object 2 refers to object 3, yet there is no entry for 30: integrating a reference does not
    // load its target.
    EXPECT_EQ(Events(), (std::vector<std::string>{"threaded 10", "threaded 20", "awake 10 3", "awake 20 3"}));
}

TEST_F(ThreadedLoadingTest, AZeroBudgetStillIntegratesTheFirstRecord)
{
    ReadOnLoadingThread({IDOf(1), IDOf(2), IDOf(3)});
    StartAllowing();
    // The budget is checked after a record, not before the first one, so even 0 makes progress:
    // each such call takes exactly one record, in reading order.
    manager->IntegrateLoadedObjects(0.0f);
    EXPECT_NE(Object::FindInstanceID(IDOf(1)), nullptr);
    EXPECT_EQ(Object::FindInstanceID(IDOf(2)), nullptr);
    EXPECT_EQ(Object::FindInstanceID(IDOf(3)), nullptr);
    manager->IntegrateLoadedObjects(0.0f);
    EXPECT_NE(Object::FindInstanceID(IDOf(2)), nullptr);
    EXPECT_EQ(Object::FindInstanceID(IDOf(3)), nullptr);
    // A real budget takes what is left. With the records empty, the thread that TearDown joins can
    // end.
    manager->IntegrateLoadedObjects(1.0f);
    EXPECT_NE(Object::FindInstanceID(IDOf(3)), nullptr);
}

// A loading thread that looks at the records without pause leaves the
// integration lock to the main thread: every call integrates its record.
TEST_F(ThreadedLoadingTest, ALoadingThreadWaitingWithoutPauseNeverKeepsAFrameFromIntegrating)
{
    ReadOnLoadingThread({IDOf(1), IDOf(2), IDOf(3)});
    // Set before the thread starts, so that its very first wait already polls without a pause.
    manager->SetIntegrationPollSeconds(0.0);
    StartAllowing();
    for (int32_t localID = 1; localID <= 3; ++localID) {
        // One call per local id: had the waiting thread held the lock during a call, that call
        // would have skipped its record and the check for this id would fail.
        manager->IntegrateLoadedObjects(0.0f);
        EXPECT_NE(Object::FindInstanceID(IDOf(localID)), nullptr) << localID;
    }
    while (manager->HasObjectsToIntegrate())  // what a failed call left, so that the thread ends
        manager->IntegrateLoadedObjects(1.0f);
    allower.join();
    EXPECT_FALSE(manager->IsIntegrationAllowed());
}

// The loading thread's wait is an hour between looks here: only the wake can
// end it once everything has been integrated.
TEST_F(ThreadedLoadingTest, AWakeHasTheWaitingLoadingThreadLookAgainAtOnce)
{
    ReadOnLoadingThread({IDOf(1), IDOf(2)});
    manager->SetIntegrationPollSeconds(3600.0);
    StartAllowing();
    manager->IntegrateLoadedObjects(1.0f);
    // An assertion, because waking the thread with records left would send it back to its
    // hour-long wait and the join would hang.
    ASSERT_FALSE(manager->HasObjectsToIntegrate());
    manager->WakeIntegrationWait();
    allower.join();
    EXPECT_FALSE(manager->IsIntegrationAllowed());
    EXPECT_NE(Object::FindInstanceID(IDOf(2)), nullptr);
}

TEST_F(ThreadedLoadingTest, IncompleteRecordsAreNeitherIntegratedNorReadTwice)
{
    const InstanceID id = IDOf(1);
    // Makes the id count as being loaded without giving the record an object, the state seen while
    // another thread is in the middle of reading it.
    manager->AddIntegrationRecord(id);  // taken on, not finished
    {
        // Each capture has its own scope, so the message counts of the resolve and of the
        // integration stay apart.
        ConsoleCapture console;
        EXPECT_EQ(PPtr<Object>::Resolve(id), nullptr);
        EXPECT_EQ(ConsoleCapture::Count("Internal thread activation error. Activating object that has not been fully "
                                        "thread loaded."),
                  1u);
        EXPECT_EQ(Object::FindInstanceID(id), nullptr) << "no second object is read for the id";
    }
    // Permission is given first, so the stall below can only come from the unfinished record and
    // not from integration being disallowed.
    StartAllowing();
    {
        ConsoleCapture console;
        manager->IntegrateLoadedObjects(1.0f);
        EXPECT_EQ(ConsoleCapture::Count("Stalling Integration because ThreadAwake for object is not completed"), 1u);
        EXPECT_TRUE(manager->HasObjectsToIntegrate());
    }
    ActivationQueue queue(MemoryLabel::DynamicArray);
    // Moving empties the records even when one has no object. That also releases the allowing
    // thread, which would otherwise keep TearDown waiting.
    manager->MoveIntegrationRecordsToQueue(queue);
    EXPECT_EQ(queue.CountEntries(), 0) << "a record without object adds nothing";
    EXPECT_FALSE(manager->HasObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, AMainThreadReadTakesACompleteRecordAtOnce)
{
    ReadOnLoadingThread({IDOf(1), IDOf(2), IDOf(3)});
    Object* waiting = manager->ObjectBeingIntegrated(IDOf(2));
    // Nothing has allowed integration here: a resolve on the main thread takes its own record
    // without that permission, registers the object and awakens it before returning.
    auto* two = static_cast<StoredThing*>(PPtr<Object>::Resolve(IDOf(2)));
    EXPECT_EQ(two, waiting);
    EXPECT_EQ(Object::FindInstanceID(IDOf(2)), two);
    EXPECT_FALSE(manager->IsBeingLoaded(IDOf(2)));
    EXPECT_EQ(Object::FindInstanceID(IDOf(3)), nullptr) << "the other records keep waiting";
    EXPECT_EQ(Events().back(), "awake 20 3");

    // Takes the remaining records without permission or budget. They keep their reading order, so
    // 10 and 30 follow the 20 that was taken early.
    manager->IntegrateAllAndAwake();
    EXPECT_NE(Object::FindInstanceID(IDOf(1)), nullptr);
    EXPECT_NE(Object::FindInstanceID(IDOf(3)), nullptr);
    EXPECT_FALSE(manager->HasObjectsToIntegrate());
    EXPECT_EQ(Events(), (std::vector<std::string>{"threaded 10", "threaded 20", "threaded 30", "awake 20 3",
                                                  "awake 10 3", "awake 30 3"}));
}

// Ids that are 0, loaded, repeated or unknown are not read; each still counts
// one progress step.
TEST_F(ThreadedLoadingTest, BatchReadsSkipWhatNeedsNoReadingButCountIt)
{
    StoredThing* loaded = static_cast<StoredThing*>(PPtr<Object>::Resolve(IDOf(1)));
    ASSERT_NE(loaded, nullptr);
    // Drops the entries of the resolve above, so that the log holds only what the batch does.
    StoredEventLog::Get().Clear();

    // Six entries, of which two are read: 0, the loaded 1, the second 2 and the unknown 4444 are
    // passed over. The total counts all six, so the share can only reach 1 if skipped entries step
    // too.
    const std::vector<InstanceID> ids = {0, IDOf(1), IDOf(2), IDOf(2), 4444, IDOf(3)};
    float share = 0.0f;
    LoadProgress progress{&share, 1.0f, static_cast<float>(ids.size()), 0.0f};
    manager->ReadObjectsThreaded(ids.data(), static_cast<int>(ids.size()), &progress);
    EXPECT_FLOAT_EQ(progress.done, 6.0f);
    EXPECT_FLOAT_EQ(share, 1.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"threaded 20 main", "threaded 30 main"}));
    EXPECT_FALSE(manager->IsBeingLoaded(IDOf(1)));
    EXPECT_FALSE(manager->IsBeingLoaded(4444)) << "the requested set is emptied after the batch";

    ActivationQueue queue(MemoryLabel::DynamicArray);
    manager->MoveIntegrationRecordsToQueue(queue);
    EXPECT_EQ(queue.CountEntries(), 2);
    // Done by hand what integration does otherwise: register first, then awaken. Once registered,
    // the objects can be found and freed by TearDown.
    queue.RegisterAll();
    queue.AwakeAllByID(3);

    // An empty batch reads nothing.
    manager->ReadObjectsThreaded(nullptr, 0, nullptr);
    EXPECT_FALSE(manager->HasObjectsToIntegrate());
}

TEST_F(ThreadedLoadingTest, ReadingForIntegrationReusesTheRecord)
{
    // The first call reads object 2 into a record and the second finds it there. An id no file is
    // known for gives null.
    Object* first = manager->ReadObjectForIntegration(IDOf(2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->ReadObjectForIntegration(IDOf(2)), first);
    EXPECT_EQ(manager->ReadObjectForIntegration(5555), nullptr);
    EXPECT_TRUE(manager->IsObjectAvailable(IDOf(2)));

    InstanceID ids[] = {IDOf(1), IDOf(2), 0};
    // Loads object 1 completely while 2 stays in its record, so the array covers a loaded id, a
    // waiting one and a 0.
    Object* loaded = PPtr<Object>::Resolve(IDOf(1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(manager->ReadObjectForIntegration(IDOf(1)), loaded) << "a loaded id is not read a second time";
    EXPECT_FALSE(manager->IsBeingLoaded(IDOf(1)));
    // Works in place: entries that need no reading are overwritten with 0 and the array keeps its
    // length.
    manager->DropLoadedIDs(ids, 3);
    EXPECT_EQ(ids[0], 0) << "loaded";
    EXPECT_EQ(ids[1], 0) << "waiting in a record";
    manager->IntegrateAllAndAwake();
}

// Largest local id 5 with the counter at 100: the file borrows 102..112.
TEST_F(ThreadedLoadingTest, WholeFileReadsCanBorrowAContiguousIdRange)
{
    const std::string other = folder.Path() + "/B.assets";
    ASSERT_TRUE(WriteStoredFile(*manager, other, {{1, 1}, {3, 3}, {5, 5}}));
    Install();
    // Ids go up in steps of 2, so 50 new ones on a fresh manager bring the counter to 100. Asking
    // for the fiftieth again repeats its id and does not advance the counter.
    for (int i = 1; i <= 50; ++i)
        manager->InstanceIDForPathAndLocalID("counter", i);
    ASSERT_EQ(manager->InstanceIDForPathAndLocalID("counter", 50), 100);

    LabeledArray<int32_t> locals{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    locals.assign({1, 3, 5});
    InstanceID ids[3] = {};
    // Each borrowed id is counter + 2 + 2 * local id: local 1 gives 104, 3 gives 108 and 5 gives
    // 112. The whole range is used up, gaps included, so the next new id is 114.
    EXPECT_EQ(manager->ReadWholeFileThreaded(other.c_str(), locals, ids, 3, true, nullptr), 0);
    EXPECT_EQ(ids[0], 104);
    EXPECT_EQ(ids[1], 108);
    EXPECT_EQ(ids[2], 112);
    EXPECT_EQ(manager->InstanceIDForPathAndLocalID("counter", 51), 114);
    EXPECT_EQ(manager->InstanceIDForPathAndLocalID(other.c_str(), 3), 116)
        << "the borrowed ids are not mapped back once the read is over";
    Object* borrowed = manager->ObjectBeingIntegrated(108);
    ASSERT_NE(borrowed, nullptr);
    // A borrowed id leads back to no file, so the object is not persistent, unlike one read
    // through the maps.
    EXPECT_FALSE(borrowed->IsPersistent());
    manager->IntegrateAllAndAwake();
    // TearDown looks only for the ids of A.assets, so these objects are freed here.
    for (InstanceID id : ids)
        DestroyObjectAndFree(Object::FindInstanceID(id));
}

TEST_F(ThreadedLoadingTest, WholeFileReadsOfEveryObject)
{
    LabeledArray<int32_t> locals{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
    float share = 0.0f;
    // The total starts at 0 because the number of objects is not known yet; the read sets it to 3.
    LoadProgress progress{&share, 1.0f, 0.0f, 0.0f};
    // An empty list with a count of -1 asks for the whole file, and the read fills in the local
    // ids it found. Without borrowing, ids come from the maps, which is why IDOf(3) finds its
    // record.
    EXPECT_EQ(manager->ReadWholeFileThreaded(path.c_str(), locals, nullptr, -1, false, &progress), 0);
    EXPECT_EQ(std::vector<int32_t>(locals.begin(), locals.end()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(progress.total, 3.0f);
    EXPECT_FLOAT_EQ(progress.done, 3.0f);
    ASSERT_NE(manager->ObjectBeingIntegrated(IDOf(3)), nullptr);
    EXPECT_TRUE(manager->ObjectBeingIntegrated(IDOf(3))->IsPersistent());
    manager->IntegrateAllAndAwake();
    EXPECT_EQ(Events(), (std::vector<std::string>{"threaded 10 main", "threaded 20 main", "threaded 30 main",
                                                  "awake 10 3", "awake 20 3", "awake 30 3"}));

    EXPECT_EQ(manager->ReadWholeFileThreaded((folder.Path() + "/missing").c_str(), locals, nullptr, -1, false,
                                             nullptr),
              1);
}

// A file whose largest local id cannot be lent as a range within 32 bits, or
// whose range would use up most of the id space (a damaged id), is read
// through the maps.
TEST_F(ThreadedLoadingTest, WholeFileReadsOfHugeLocalIdsDoNotBorrowAWrappedRange)
{
    Install();
    // With ids in steps of 2, 0x40000000 needs 2147483648, one more than 32 signed bits hold.
    // 0x3FFFFFF0 needs 2147483616, which fits but would leave almost no ids for anything else.
    for (const int32_t largest : {0x40000000, 0x3FFFFFF0}) {
        SCOPED_TRACE(largest);
        const std::string huge = folder.Path() + "/huge" + std::to_string(largest) + ".assets";
        ASSERT_TRUE(WriteStoredFile(*manager, huge, {{7, 7}, {largest, 8}}));
        LabeledArray<int32_t> locals{LabelAllocator<int32_t>(MemoryLabel::TempAlloc)};
        locals.assign({7, largest});
        InstanceID ids[2] = {};
        EXPECT_EQ(manager->ReadWholeFileThreaded(huge.c_str(), locals, ids, 2, true, nullptr), 0);
        // Two ids from the maps, right after those handed out before.
        EXPECT_LT(ids[0], 100);
        EXPECT_EQ(ids[1], ids[0] + 2);
        // Unlike a borrowed id, this one stays mapped after the read, so asking again gives the
        // same value.
        EXPECT_EQ(manager->InstanceIDForPathAndLocalID(huge.c_str(), largest), ids[1]);
        manager->IntegrateAllAndAwake();
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }
}

// The loading thread reads while the main thread keeps integrating each frame
// within a budget; every object is registered and awakened on the main thread.
TEST_F(ThreadedLoadingTest, LoadingThreadAndMainThreadHandOverObjects)
{
    const std::vector<InstanceID> ids = {IDOf(1), IDOf(2), IDOf(3)};
    std::atomic<bool> done{false};
    std::thread loader([&] {
        GetAllocationManager().ThreadInitialize();
        manager->ReadObjectsThreaded(ids.data(), static_cast<int>(ids.size()), nullptr);
        manager->AllowIntegrationAndWait();
        GetAllocationManager().ThreadCleanup();
        // Set last, after the wait has returned, so the frame loop goes on until the records have
        // been integrated.
        done = true;
    });
    int frames = 0;
    while (!done) {
        manager->IntegrateLoadedObjects(0.002f);
        // Resolving during a frame takes the object straight from its record
        // (or waits for the batch to end and reads it from the file).
        if (frames++ == 3) {
            EXPECT_NE(PPtr<Object>::Resolve(ids[2]), nullptr);
        }
        std::this_thread::yield();
    }
    loader.join();
    for (InstanceID id : ids)
        EXPECT_NE(Object::FindInstanceID(id), nullptr);
    int awakenings = 0;
    // No step may have run off its proper thread. The space in " main" restricts the second search
    // to threaded reads done on the main thread; "off-main" does not contain it.
    for (const std::string& event : Events()) {
        EXPECT_EQ(event.find("off-main"), std::string::npos) << event;
        EXPECT_EQ(event.find(" main"), std::string::npos) << event;
        // rfind with position 0 can only match at the start, which makes it a prefix test.
        awakenings += event.rfind("awake", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(awakenings, 3) << "each object is awakened once";
}
