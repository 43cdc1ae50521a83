/*
 * Tests that queue operations on a preload manager, step it from the main thread and compare what
 * happened with an expected order. The manager tests use operations that write each stage to a
 * mutex-guarded journal, while the asset tests write real object files, load them back and read a
 * log of thread reads and wake-ups. Work starts on a loading thread, and some operations also need
 * a main-thread integration; completion callbacks follow in UpdatePerFrame or when the manager is
 * destroyed. The creator and the queue hold separate references, so a finished operation ends with
 * a count of 1 until the test drops it. Both fixtures destroy the manager before anything the
 * loading thread could still be using.
 */
#include "Runtime/player/PreloadManager.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TemporaryFolder.h"
#include "Runtime/bundles/PreloadManagerOperation.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/player/PreloadData.h"
#include "Runtime/player/PreloadLevelOperation.h"
#include "tests/persistence/PersistentManagerTestSupport.h"

namespace {

// What the operations went through, in order, from any thread.
class Journal {
public:
    // Called from the loading thread and the main thread alike. The shared mutex makes the order
    // of entries well defined, and anything a thread wrote before its Add is visible to a thread
    // that later finds that entry.
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    // Returns a copy taken under the lock, so a caller can walk the entries while other threads go
    // on adding to the journal.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    // Matches whole entries, not prefixes. A completion recorded as "complete A not done" or
    // "complete A off-main" does not count as "complete A", so waiting for or expecting the plain
    // text also checks the state and the thread.
    size_t Count(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<size_t>(std::count(m_Events.begin(), m_Events.end(), event));
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

// The preload step counter, for "integrated in step n" entries.
int g_Frame = 0;

struct OperationSetup {
    // When false, the operation reports no main-thread part and marks itself done at the end of
    // its perform.
    bool integrates = true;
    bool mustCompleteNextFrame = false;
    // When false, a performed operation stays waiting through ordinary steps; destroying the
    // manager integrates it all the same.
    bool allowIntegration = true;
    int priority = 0;
    int performMilliseconds = 0;  // how long the loading thread's part takes
};

// An operation that journals its perform (with the thread's name and stack
// size), its integration, its completion callbacks and its deletion.
class RecordingOperation : public PreloadManagerOperation {
public:
    // The journal is held by reference and must outlive the operation's callbacks. Priority and
    // callbacks are set here, before the operation can reach the queue, and the object passes
    // itself as the data pointer because the callbacks are static functions.
    RecordingOperation(Journal& journal, std::string name, OperationSetup setup)
        : m_Journal(journal), m_Name(std::move(name)), m_Setup(setup)
    {
        SetPriority(setup.priority);
        SetCoroutineCallback(&Completed, nullptr, this, &CleanedUp);
    }

    // Records the thread's name and stack size before the journal entry, so a test that has seen
    // that entry, or a later one, can read both plain fields without a lock of their own.
    void Perform() override
    {
        char threadName[32] = {};
        pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
        performedOn = threadName;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_Setup.performMilliseconds));
        m_Journal.Add("perform " + m_Name);
        // Without an integration step nothing else in this class would mark the operation done, so
        // it has to happen here on the loading thread.
        if (!m_Setup.integrates)
            MarkDone();
        performed = true;
    }
    void IntegrateMainThread() override
    {
        // The step number shows which UpdatePerFrame did the integration, and the suffix appears
        // only if it ran on the wrong thread, which then breaks the exact matches in the tests.
        m_Journal.Add("integrate " + m_Name + " in step " + std::to_string(g_Frame) +
                      (CurrentThreadIsMainThread() ? "" : " off-main"));
        MarkDone();
    }
    bool HasIntegrateMainThread() const override { return m_Setup.integrates; }
    bool MustCompleteNextFrame() const override { return m_Setup.mustCompleteNextFrame; }
    bool GetAllowSceneActivation() const override { return m_Setup.allowIntegration; }

    // Set last in Perform, so a test that sees true knows the "perform" entry is already in the
    // journal. It is atomic because tests poll it while the loading thread runs.
    std::atomic<bool> performed{false};
    std::string performedOn;
    size_t stackSize = 0;

protected:
    // Protected so that tests cannot delete an operation or put one on the stack; its lifetime
    // ends through DropReference.
    ~RecordingOperation() override = default;

private:
    static void Completed(Object*, void* self)
    {
        auto* operation = static_cast<RecordingOperation*>(self);
        // Suffixes are added only for a callback that comes too early or off the main thread, so
        // the expected case stays the short "complete A".
        operation->m_Journal.Add("complete " + operation->m_Name + (operation->IsDone() ? "" : " not done") +
                                 (CurrentThreadIsMainThread() ? "" : " off-main"));
    }
    static void CleanedUp(void* self)
    {
        auto* operation = static_cast<RecordingOperation*>(self);
        operation->m_Journal.Add("cleanup " + operation->m_Name);
    }

    Journal& m_Journal;
    std::string m_Name;
    OperationSetup m_Setup;
};

class PreloadManagerTest : public testing::Test {
protected:
    // Registers the current thread with the allocation manager and marks it as the main thread,
    // which the "off-main" checks depend on.
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
    }
    void TearDown() override
    {
        // The manager goes first because destroying it still integrates, completes or cleans up
        // what is left, and those callbacks use both the operations and the journal. Only then are
        // the creator's references dropped.
        DestroyPreloadManager();
        for (RecordingOperation* operation : m_Operations)
            operation->DropReference();
    }

    // A queued operation; the test keeps the creator's reference.
    RecordingOperation* Queue(const std::string& name, OperationSetup setup = {})
    {
        auto* operation = new RecordingOperation(journal, name, setup);
        // The list has no lock, so this helper belongs to the test's own thread. The test with
        // many producers therefore keeps its operations in its own lists and releases them itself.
        m_Operations.push_back(operation);
        PreloadManagerInstance().AddToQueue(operation);
        return operation;
    }

    // Runs frames until the condition holds; false after ten seconds.
    static bool RunFramesUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before each step, so one that already holds runs no frame. The
        // step number rises before UpdatePerFrame, so integrations done in that call carry the new
        // number.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ++g_Frame;
            PreloadManagerInstance().UpdatePerFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Journal journal;

private:
    std::vector<RecordingOperation*> m_Operations;
};

}  // namespace

TEST_F(PreloadManagerTest, TwoLoadsQueuedInOneFrameRunInQueueOrderOnTheLoadingThread)
{
    RecordingOperation* first = Queue("A");
    RecordingOperation* second = Queue("B");
    // B's cleanup is the last event awaited, so by then both operations have been performed,
    // integrated and completed and their fields can be read.
    ASSERT_TRUE(RunFramesUntil([&] { return journal.Count("cleanup B") == 1; }));

    EXPECT_EQ(first->performedOn, "OrvanePreload");
#if defined(ORVANE_SANITIZER_BUILD)
    EXPECT_GE(first->stackSize, 512u * 1024u);  // the sanitizer runtime adds its own share
#else
    EXPECT_EQ(first->stackSize, 512u * 1024u);
#endif
    std::vector<std::string> events;
    // Keeps only the entries whose order is under test. Completions and cleanups are left out
    // because A's completion runs on the main thread while B may already be performing on the
    // other.
    for (const std::string& event : journal.Events())
        if (event.rfind("perform", 0) == 0 || event.rfind("integrate", 0) == 0)
            events.push_back(event);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "perform A");
    EXPECT_EQ(events[1].rfind("integrate A in step ", 0), 0u) << events[1];
    EXPECT_EQ(events[2], "perform B") << "B waits until A has been integrated";
    EXPECT_EQ(events[3].rfind("integrate B in step ", 0), 0u) << events[3];
    // The prefix "integrate A in step " is 20 characters long, so substr(20) starts at the number:
    // "integrate A in step 7" gives 7. B's number must be strictly greater.
    EXPECT_LT(std::stoi(events[1].substr(20)), std::stoi(events[3].substr(20))) << "one integration per step";
    EXPECT_EQ(journal.Count("complete A"), 1u);
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(first->GetReferenceCount(), 1) << "the queue's reference is released";
    EXPECT_FALSE(PreloadManagerInstance().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, TheHighestPriorityGoesFirstAndEqualsKeepTheirQueueOrder)
{
    // All four are queued before the first step, so the choice is made among all of them. With
    // priorities 0, 4, 2 and 0 the order is "high", "normal", then the two zeros as queued.
    Queue("low", {.integrates = false, .priority = 0});
    Queue("high", {.integrates = false, .priority = 4});
    Queue("normal", {.integrates = false, .priority = 2});
    Queue("low again", {.integrates = false, .priority = 0});
    // "low again" should come last, so its completion implies the others are done. If it ran too
    // early, the list below would be short or out of order and the comparison would fail.
    ASSERT_TRUE(RunFramesUntil([&] { return journal.Count("complete low again") == 1; }));

    std::vector<std::string> performed;
    for (const std::string& event : journal.Events())
        if (event.rfind("perform ", 0) == 0)
            performed.push_back(event.substr(8));
    EXPECT_EQ(performed, (std::vector<std::string>{"high", "normal", "low", "low again"}));
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameFinishesEverythingQueuedInOneStep)
{
    // A does not ask for completion itself, yet it is ahead of B in the queue, so the single step
    // must carry both through perform and integration.
    RecordingOperation* before = Queue("A");
    RecordingOperation* urgent = Queue("B", {.mustCompleteNextFrame = true});
    g_Frame = 1;
    PreloadManagerInstance().UpdatePerFrame();

    EXPECT_TRUE(before->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(PreloadManagerInstance().IsLoadingOrQueued());
    EXPECT_EQ(journal.Count("integrate A in step 1"), 1u);
    EXPECT_EQ(journal.Count("integrate B in step 1"), 1u);

    // Completion callbacks run in the next step, on the main thread.
    PreloadManagerInstance().UpdatePerFrame();
    EXPECT_EQ(journal.Count("complete A"), 1u);
    EXPECT_EQ(journal.Count("complete B"), 1u);
}

TEST_F(PreloadManagerTest, WaitingForTheLoadingThreadEachFrameCompletesOnTheSameFrameWhateverItsSpeed)
{
    // Frames from queueing to the completion callback, for the first and the
    // second of two queued loads.
    const auto framesToComplete = [&](int performMilliseconds) {
        DestroyPreloadManager();
        PreloadManagerInstance().SetWaitsForLoadingThreadEachFrame(true);
        const std::string first = "first " + std::to_string(performMilliseconds);
        const std::string second = "second " + std::to_string(performMilliseconds);
        Queue(first, {.performMilliseconds = performMilliseconds});
        Queue(second, {.integrates = false, .performMilliseconds = performMilliseconds});
        // -1 means not completed within ten frames. The loop ends once the second load completes,
        // and the check on frames.first keeps the earliest frame, since the count stays at 1
        // afterwards.
        std::pair<int, int> frames{-1, -1};
        for (int frame = 1; frame <= 10 && frames.second < 0; ++frame) {
            g_Frame = frame;
            PreloadManagerInstance().UpdatePerFrame();
            if (frames.first < 0 && journal.Count("complete " + first) == 1)
                frames.first = frame;
            if (journal.Count("complete " + second) == 1)
                frames.second = frame;
        }
        return frames;
    };
    const std::pair<int, int> quick = framesToComplete(0);
    // Without these two checks, runs that never complete would all return {-1, -1} and compare
    // equal.
    ASSERT_GT(quick.first, 0);
    ASSERT_GT(quick.second, 0);
    // Slower performs may lengthen a step in real time but must not move a completion to another
    // frame, so each pair has to equal the one measured with no delay.
    for (int performMilliseconds : {3, 40, 120}) {
        EXPECT_EQ(framesToComplete(performMilliseconds), quick) << performMilliseconds << " ms per perform";
        EXPECT_FALSE(PreloadManagerInstance().IsLoadingOrQueued());
    }
}

TEST_F(PreloadManagerTest, WaitingForTheLoadingThreadEachFrameStillHoldsADeferredActivation)
{
    PreloadManagerInstance().SetWaitsForLoadingThreadEachFrame(true);
    RecordingOperation* held = Queue("held", {.allowIntegration = false, .performMilliseconds = 20});
    for (g_Frame = 1; g_Frame <= 3; ++g_Frame)
        PreloadManagerInstance().UpdatePerFrame();  // returns although the operation waits

    EXPECT_TRUE(held->performed);
    EXPECT_FALSE(held->IsDone());
    EXPECT_EQ(journal.Count("integrate held in step 1") + journal.Count("integrate held in step 2") +
                  journal.Count("integrate held in step 3"),
              0u);
    EXPECT_TRUE(PreloadManagerInstance().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, QuittingIntegratesTheWaitingOperationAndOnlyCleansUpTheUnstarted)
{
    // A is the operation that has been performed but may not integrate, which keeps B and C behind
    // it from starting.
    RecordingOperation* waiting = Queue("A", {.allowIntegration = false});
    RecordingOperation* unstarted = Queue("B");
    Queue("C", {.integrates = false});
    ASSERT_TRUE(RunFramesUntil([&] { return waiting->performed.load(); }));
    RunFramesUntil([] { return g_Frame > 5; });
    EXPECT_FALSE(waiting->IsDone()) << "integration is held back while not allowed";

    DestroyPreloadManager();
    EXPECT_EQ(ExistingPreloadManager(), nullptr);
    const std::vector<std::string> events = journal.Events();
    // Six entries in total: A goes through perform, integration, completion and cleanup, while B
    // and C leave just a cleanup. Neither of them gets a "complete" entry, because they never ran.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0], "perform A");
    EXPECT_EQ(events[1].rfind("integrate A", 0), 0u) << events[1];
    EXPECT_EQ(events[2], "complete A");
    EXPECT_EQ(events[3], "cleanup A");
    EXPECT_EQ(events[4], "cleanup B");
    EXPECT_EQ(events[5], "cleanup C");
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_FALSE(unstarted->IsDone());
    // Cleanup also detaches the callback from an operation that never started, and the queue's
    // reference is gone, leaving the creator's.
    EXPECT_FALSE(unstarted->HasCoroutineCallback());
    EXPECT_EQ(unstarted->GetReferenceCount(), 1);
}

TEST_F(PreloadManagerTest, LockLoadingKeepsTheLoadingThreadOut)
{
    // Taken before queueing, so the loading thread has no chance to pick up the operation first.
    PreloadManagerInstance().LockLoading();
    RecordingOperation* operation = Queue("A", {.integrates = false});
    RunFramesUntil([] { return g_Frame > 5; });
    EXPECT_FALSE(operation->performed.load());
    EXPECT_TRUE(PreloadManagerInstance().IsLoadingOrQueued());

    PreloadManagerInstance().UnlockLoading();
    ASSERT_TRUE(RunFramesUntil([&] { return journal.Count("complete A") == 1; }));
}

// Operations queued from several threads while the loading thread keeps
// draining the queue and going back to sleep: none is lost, none runs twice.
TEST_F(PreloadManagerTest, OperationsQueuedFromManyThreadsAreEachPerformedOnce)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 40;
    std::vector<std::vector<RecordingOperation*>> made(kProducers);
    // Makes 4 times 40 operations, named such as "2.17", before any producer starts. For i from 0
    // to 39, 14 values are divisible by 3, so each producer has 14 operations that integrate and
    // 26 that finish on the loading thread.
    for (int p = 0; p < kProducers; ++p)
        for (int i = 0; i < kPerProducer; ++i)
            made[p].push_back(new RecordingOperation(journal, std::to_string(p) + "." + std::to_string(i),
                                                     {.integrates = i % 3 == 0}));
    PreloadManagerInstance();  // created on the main thread
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (RecordingOperation* operation : made[p]) {
                PreloadManagerInstance().AddToQueue(operation);
                // Pauses of at least 200, 400, 600 and 800 microseconds let the producers drift
                // apart, so additions meet the queue both busy and empty.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * (p + 1)));
            }
        });
    const size_t total = kProducers * kPerProducer;
    const bool finished = RunFramesUntil([&] {
        size_t completed = 0;
        for (const std::string& event : journal.Events())
            completed += event.rfind("complete ", 0) == 0 ? 1 : 0;
        return completed == total;
    });
    // Joined before the assertion, because a failed ASSERT returns from the test and destroying a
    // joinable std::thread ends the process.
    for (std::thread& producer : producers)
        producer.join();
    ASSERT_TRUE(finished);
    for (auto& list : made)
        for (RecordingOperation* operation : list) {
            EXPECT_TRUE(operation->IsDone());
            EXPECT_EQ(operation->GetReferenceCount(), 1);
            operation->DropReference();
        }
    size_t performed = 0;
    for (const std::string& event : journal.Events())
        performed += event.rfind("perform ", 0) == 0 ? 1 : 0;
    // A lost operation would keep the completions from reaching 160; one performed twice would
    // push this count above 160.
    EXPECT_EQ(performed, total);
}

namespace {

// "shared.assets": a PreloadData at local id 1 listing locals 2 and 3 (values
// 20, 30); local 4 (value 40) is not listed.
class AssetPreloadTest : public testing::Test {
protected:
    // The first manager is used to write the file and the second to load it, so a test does not
    // begin with the manager that did the writing.
    void SetUp() override
    {
        StartPersistenceRuntime();
        path = folder.Path() + "/shared.assets";
        Install();
        ASSERT_TRUE(WriteSharedAssets());
        Install();
    }
    void TearDown() override
    {
        // Order matters: the loading thread is stopped before its manager goes away, IDOf still
        // needs the manager to find the loaded objects, and the global pointer is cleared before
        // the manager is freed. Objects that were never loaded are skipped.
        DestroyPreloadManager();
        for (int32_t localID = 1; localID <= 4; ++localID)
            if (Object* object = Object::FindInstanceID(IDOf(localID)))
                DestroyObjectAndFree(object);
        SetPersistentManagerInstance(nullptr);
        manager.reset();
    }

    void Install()
    {
        // The global pointer is cleared first because the assignment below destroys the previous
        // manager, which must not stay reachable through it.
        SetPersistentManagerInstance(nullptr);
        manager = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(manager.get());
    }
    InstanceID IDOf(int32_t localID) { return manager->InstanceIDForPathAndLocalID(path.c_str(), localID); }

    // "level1": things at locals 1 and 2 (values 100, 200), render settings (a
    // per-level manager) at local 3.
    bool WriteLevel()
    {
        const std::string level = LevelPath();
        std::vector<Object*> made = {
            MakeStoredThing(manager->InstanceIDForPathAndLocalID(level.c_str(), 1), 100),
            MakeStoredThing(manager->InstanceIDForPathAndLocalID(level.c_str(), 2), 200),
            Object::CreateByClassID(ClassIDs::RenderSettings, manager->InstanceIDForPathAndLocalID(level.c_str(), 3),
                                    MemoryLabel::BaseObject, ObjectCreationMode::Register)};
        ObjectFileWriter writer;
        for (int32_t localID = 1; localID <= 3; ++localID)
            writer.AddObject(localID, *made[static_cast<size_t>(localID - 1)]);
        manager->Lock();
        manager->PushActiveFile(manager->FileIndexForPath(level.c_str(), true));
        // The result is kept instead of returned at once, so the active file is popped, the lock
        // released and the objects destroyed even when writing fails. Destroying them also means
        // that an object found later came from a load.
        const bool written = writer.WriteToFile(level.c_str());
        manager->PopActiveFile();
        manager->Unlock();
        for (Object* object : made)
            DestroyObjectAndFree(object);
        return written;
    }
    std::string LevelPath() const { return folder.Path() + "/level1"; }

    bool WriteSharedAssets()
    {
        auto* list = static_cast<PreloadData*>(Object::CreateByClassID(
            ClassIDs::PreloadData, IDOf(1), MemoryLabel::BaseObject, ObjectCreationMode::Register));
        list->GetAssets().push_back(PPtr<Object>(IDOf(2)));
        list->GetAssets().push_back(PPtr<Object>(IDOf(3)));
        // The order must follow the local ids, because the loop below takes made[localID - 1]:
        // local 3 is the object with value 30. Local 4 goes into the file but not into the list.
        std::vector<Object*> made = {list, MakeStoredThing(IDOf(2), 20), MakeStoredThing(IDOf(3), 30),
                                     MakeStoredThing(IDOf(4), 40)};
        ObjectFileWriter writer;
        for (int32_t localID = 1; localID <= 4; ++localID)
            writer.AddObject(localID, *made[static_cast<size_t>(localID - 1)]);
        manager->Lock();
        manager->PushActiveFile(manager->FileIndexForPath(path.c_str(), true));
        const bool written = writer.WriteToFile(path.c_str());
        manager->PopActiveFile();
        manager->Unlock();
        for (Object* object : made)
            DestroyObjectAndFree(object);
        return written;
    }

    TemporaryFolder folder;
    std::string path;
    std::unique_ptr<PathNamePersistentManager> manager;
};

// Filled in by a completion callback, which receives only a data pointer and so needs the
// operation stored here to ask whether it is done.
struct CompletionRecord {
    bool called = false;
    bool onMainThread = false;
    bool done = false;
    PreloadLevelOperation* operation = nullptr;
};

}  // namespace

TEST_F(AssetPreloadTest, AnAssetPreloadIsDoneOnTheLoadingThreadAndCompletesOnTheMainThread)
{
    // There is no AddToQueue call here: stepping the manager is enough to run the operation. The
    // callback is attached before the first step, so the completion cannot be missed.
    PreloadLevelOperation* operation = CreateLoadLevelOperation("", path.c_str(), -1, 0, false);
    CompletionRecord record{.operation = operation};
    operation->SetCoroutineCallback(
        [](Object*, void* data) {
            auto* r = static_cast<CompletionRecord*>(data);
            r->called = true;
            r->onMainThread = CurrentThreadIsMainThread();
            r->done = r->operation->IsDone();
        },
        nullptr, &record, nullptr);
    EXPECT_FALSE(operation->HasIntegrateMainThread());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!record.called && std::chrono::steady_clock::now() < deadline) {
        PreloadManagerInstance().UpdatePerFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(record.called);
    EXPECT_TRUE(record.onMainThread);
    EXPECT_TRUE(record.done) << "done is set on the loading thread, before completion";
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);

    EXPECT_NE(Object::FindInstanceID(IDOf(1)), nullptr);
    EXPECT_NE(Object::FindInstanceID(IDOf(2)), nullptr);
    EXPECT_NE(Object::FindInstanceID(IDOf(3)), nullptr);
    EXPECT_EQ(Object::FindInstanceID(IDOf(4)), nullptr) << "only the listed assets are preloaded";
    const std::vector<std::string> events = StoredEventLog::Get().Events();
    // Both listed objects are read before either wakes, and they wake in the order of the list.
    EXPECT_EQ(events, (std::vector<std::string>{"threaded 20", "threaded 30", "awake 20 3", "awake 30 3"}));
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->DropReference();
}

TEST_F(AssetPreloadTest, AnAdditiveLevelReadsItsObjectsOffTheMainThreadAndActivatesThemOnIntegration)
{
    ASSERT_TRUE(WriteLevel());
    Install();
    // Makes the zero after the load meaningful: no render settings exist beforehand, including
    // those made while writing the level.
    ASSERT_EQ(Object::FindObjectsOfClass(ClassIDs::RenderSettings, nullptr, false), 0);
    PreloadLevelOperation* operation = CreateLoadLevelOperation(LevelPath().c_str(), path.c_str(), 1, 1, false);
    EXPECT_TRUE(operation->HasIntegrateMainThread());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the manager to become idle as well as for the operation to be done, so no work is
    // in progress when the log is read.
    while ((!operation->IsDone() || PreloadManagerInstance().IsLoadingOrQueued()) &&
           std::chrono::steady_clock::now() < deadline) {
        PreloadManagerInstance().UpdatePerFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);

    // The shared assets are integrated before the level's objects are read;
    // the level's objects wake together on the main thread.
    const std::vector<std::string> events = StoredEventLog::Get().Events();
    // Value 40 appears here although the preload list leaves it out: this load reads all three
    // shared things, wakes them, and only then reads 100 and 200 from the level.
    const std::vector<std::string> expected = {"threaded 20",  "threaded 30",  "threaded 40", "awake 20 3",
                                               "awake 30 3",   "awake 40 3",   "threaded 100", "threaded 200",
                                               "awake 100 3", "awake 200 3"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::RenderSettings, nullptr, false), 0)
        << "an additive load leaves the level's per-level managers out";

    // TearDown looks up only the ids of the shared file, so the level's things have to be
    // destroyed here. This also removes the shared ones, which TearDown then no longer finds.
    LabeledArray<Object*> things{LabelAllocator<Object*>(MemoryLabel::DynamicArray)};
    Object::FindObjectsOfClass(StoredThing::kClassID, &things, false);
    for (Object* thing : things)
        DestroyObjectAndFree(thing);
    operation->DropReference();
}

// Quitting while the loading thread waits for the integration of an asset
// preload: the quit integrates what was read and wakes the thread, which
// finishes the operation at once. Its looks are an hour apart here, so a
// thread left to sleep out its period would keep the quit waiting.
TEST_F(AssetPreloadTest, QuittingWakesALoadingThreadThatWaitsForIntegration)
{
    manager->SetIntegrationPollSeconds(3600.0);
    PreloadLevelOperation* operation = CreateLoadLevelOperation("", path.c_str(), -1, 0, false);
    bool completed = false;
    operation->SetCoroutineCallback([](Object*, void* data) { *static_cast<bool*>(data) = true; }, nullptr,
                                    &completed, nullptr);
    PreloadManagerInstance().UpdatePerFrame();  // starts the thread
    // Waits without stepping the manager, so that the main thread does not integrate the objects
    // itself and the quit below finds the loading thread still waiting.
    while (!manager->IsIntegrationAllowed() && !operation->IsDone())
        std::this_thread::yield();

    DestroyPreloadManager();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_NE(Object::FindInstanceID(IDOf(2)), nullptr);
    EXPECT_NE(Object::FindInstanceID(IDOf(3)), nullptr);
    // Nothing that was read may be left over: the quit has to finish the integration, not just
    // stop the thread.
    EXPECT_FALSE(manager->HasObjectsToIntegrate());
    operation->DropReference();
}
