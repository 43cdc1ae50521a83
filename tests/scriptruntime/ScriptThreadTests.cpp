/*
 * Exercises the script runtime from several native threads at once: attaching and detaching,
 * handles, a wrapper's native pointer, and method calls during a collection. Where objects are
 * counted, a test collects first, takes the heap's object count as a baseline and compares with it
 * at the end. Worker threads report through atomics or gtest expectations and are joined before
 * the results are read. Descent nests runtime invocations so that a collection started at the
 * bottom has to find the arguments of every level.
 */
#include "ScriptRuntime/ScriptRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "scriptruntime/ScriptTestClasses.h"

using namespace ScriptTests;

namespace ThreadRoots {

// A static method that calls itself through the runtime once per node, each
// call with the next node as its only reference; the innermost call lets a
// collection run on another thread.
class Descent : public ScriptObject {
public:
    // Native storage without a handle, so being listed here is not meant to keep a node alive.
    static std::vector<Node*>& Nodes()
    {
        static std::vector<Node*> nodes;
        return nodes;
    }
    static size_t& LiveAtBottom()
    {
        static size_t live = 0;
        return live;
    }
    static void Step(Node* node, int32_t level);
    static ScriptMethod* StepMethod()
    {
        return ScriptApi::FindMethod(
            ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "ThreadRoots", "Descent"),
            "Step", 2, 0);
    }
};

}  // namespace ThreadRoots

ORVANE_SCRIPT_CLASS(ThreadRoots::Descent, System::Object, METHOD(Step));

// Recurses through Invoke rather than directly, so each level adds an invocation whose arguments
// the runtime has to hold. With 150 nodes, levels 0 to 148 call on and level 149 finds next ==
// 150, collects and records the live count. Each level also writes its number into its node, which
// the test reads back later.
void ThreadRoots::Descent::Step(Node* node, int32_t level)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    node->value = level;
    const int32_t next = level + 1;
    if (next < static_cast<int32_t>(Nodes().size()))
    {
        // A reference argument is passed as the object pointer itself, a value argument as the
        // address of the value. next lives in this frame, which outlasts the nested call.
        void* args[] = {Nodes()[next], const_cast<int32_t*>(&next)};
        ScriptObject* exception = nullptr;
        runtime.Invoke(StepMethod(), nullptr, args, &exception);
        return;
    }
    // The collection runs on a thread of its own while this one waits in join, so the roots being
    // read belong to a thread other than the collecting one.
    std::thread collector([&runtime] { runtime.Collect(); });
    collector.join();
    LiveAtBottom() = runtime.Heap().ObjectCount();
}

TEST(ScriptThreads, AttachDetachAndCurrentThread)
{
    ScriptDomain* domain = ScriptApi::CurrentDomain();
    ScriptThread* main = ScriptApi::CurrentThread();
    ASSERT_NE(main, nullptr);
    std::thread worker([&] {
        // A new native thread has no script thread until it attaches.
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        ScriptThread* attached = ScriptApi::ThreadAttach(domain);
        ASSERT_NE(attached, nullptr);
        EXPECT_NE(attached, main);
        // Attaching twice gives back the same thread object, and one detach is then enough:
        // attachments are not counted.
        EXPECT_EQ(ScriptApi::ThreadAttach(domain), attached);
        EXPECT_EQ(ScriptApi::CurrentThread(), attached);
        ScriptApi::ThreadDetach(main);  // not this thread's: ignored
        EXPECT_EQ(ScriptApi::CurrentThread(), attached);
        ScriptApi::ThreadDetach(attached);
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        ScriptApi::ThreadAttach(domain);  // left attached: detached when the thread ends
    });
    worker.join();
    EXPECT_EQ(ScriptApi::CurrentThread(), main);
}

TEST(ScriptThreads, StringsHandlesAndCollectionsFromManyThreads)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    // Collecting first keeps garbage of earlier tests out of the baseline; otherwise the final
    // count could come out lower.
    runtime.Collect();
    const size_t baseline = runtime.Heap().ObjectCount();
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ScriptApi::ThreadAttach(ScriptApi::CurrentDomain());
            for (int i = 0; i < kRounds; ++i)
            {
                const std::string text = "thread " + std::to_string(t) + " round " + std::to_string(i);
                ScriptString* string = ScriptApi::NewStringUtf8(text.c_str());
                const uint32_t handle = ScriptApi::NewStrongHandle(string);
                // Rounds 0, 50, 100 and 150 collect, so the four threads start 16 collections
                // while the others allocate. The string is read back through its handle afterwards
                // to show that the handle kept it.
                if (i % 50 == 0)
                    ScriptApi::CollectGarbage(0);
                if (ScriptStringToUtf8(static_cast<ScriptString*>(ScriptApi::HandleTarget(handle))) != text)
                    ++mismatches;
                ScriptApi::FreeHandle(handle);
                // Ranks cycle through 1, 2 and 3, so the threads ask for the same few array
                // classes at the same time.
                ScriptApi::ArrayClassOf(ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Int32"), 1 + i % 3);
            }
            ScriptApi::ThreadDetach(ScriptApi::CurrentThread());
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    runtime.Collect();
    EXPECT_EQ(runtime.Heap().ObjectCount(), baseline);
}

TEST(ScriptThreads, WrapperPointerAndHandleTargetReadWhileWritten)
{
    ScriptObject* wrapper = ScriptApi::NewObject(ClassNamed("Wrapper"));
    const uint32_t handle = ScriptApi::NewStrongHandle(wrapper);
    // Made-up addresses that are compared and never dereferenced. A read that mixed two writes
    // would match neither of them.
    auto* first = reinterpret_cast<Object*>(uintptr_t(0x1000));
    auto* second = reinterpret_cast<Object*>(uintptr_t(0x2000));
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            Object* seen = ScriptApi::WrapperCachedPointer(ScriptApi::HandleTarget(handle));
            // Null is allowed because the reader may run before the first store.
            if (seen != nullptr && seen != first && seen != second)
                ++odd;
        }
    });
    for (int i = 0; i < 20000; ++i)
        ScriptApi::SetWrapperCachedPointer(wrapper, (i & 1) ? first : second);
    // Has to precede the join, as the reader loops until it sees the flag. The handle is freed
    // only after the reader has ended.
    stop = true;
    reader.join();
    EXPECT_EQ(odd.load(), 0);
    ScriptApi::FreeHandle(handle);
}

// Deeper than the roots a thread keeps without a lock, so both kinds of
// invocation roots are read by the collection.
TEST(ScriptThreads, ArgumentsOfInvocationsInFlightSurviveACollectionOnAnotherThread)
{
    using ThreadRoots::Descent;
    constexpr int kDepth = 150;
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Collect();
    const size_t baseline = runtime.Heap().ObjectCount();
    std::vector<uint32_t> handles;
    for (int i = 0; i < kDepth; ++i)
    {
        Descent::Nodes().push_back(static_cast<Node*>(ScriptApi::NewObject(ClassNamed("Node"))));
        handles.push_back(ScriptApi::NewStrongHandle(Descent::Nodes().back()));
    }
    // Lets go of the nodes as this thread's fresh allocations; then only the
    // invocations hold them.
    runtime.Collect();
    for (uint32_t handle : handles)
        ScriptApi::FreeHandle(handle);

    ScriptMethod* step = Descent::StepMethod();
    ASSERT_NE(step, nullptr);
    int32_t level = 0;
    void* args[] = {Descent::Nodes()[0], &level};
    ScriptObject* exception = nullptr;
    runtime.Invoke(step, nullptr, args, &exception);
    // Covers the outermost call only. An exception from a deeper level stays in that Step's local
    // and would show in the live count or the node values below.
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Descent::LiveAtBottom(), baseline + kDepth);
    for (int i = 0; i < kDepth; ++i)
        EXPECT_EQ(Descent::Nodes()[i]->value, i);

    // Once the outermost invocation is over nothing of it is held.
    Descent::Nodes().clear();
    runtime.Collect();
    EXPECT_EQ(runtime.Heap().ObjectCount(), baseline);
}

// One thread calls methods with a reference argument and result while another
// keeps collecting: the roots of each call are written and read at once.
TEST(ScriptThreads, InvocationsWhileAnotherThreadCollects)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    std::atomic<bool> calling{true};
    std::atomic<int> wrong{0};
    std::thread caller([&] {
        ScriptApi::ThreadAttach(ScriptApi::CurrentDomain());
        ScriptObject* target = ScriptApi::NewObject(ClassNamed("Derived"));
        ScriptString* text = ScriptApi::NewStringUtf8("lap");
        const uint32_t targetHandle = ScriptApi::NewStrongHandle(target);
        const uint32_t textHandle = ScriptApi::NewStrongHandle(text);
        ScriptMethod* echo = ScriptApi::FindMethod(ClassNamed("Derived"), "Echo", 1, 0);
        ScriptMethod* fire = ScriptApi::FindMethod(ClassNamed("Base"), "Fire", 0, 0);
        // Fire() adds 1 in each of the 3000 rounds, so a start of 7 has to end at 3007. A lost or
        // doubled call changes the sum.
        const int32_t before = static_cast<Base*>(target)->baseValue;
        for (int i = 0; i < 3000; ++i)
        {
            void* args[] = {text};
            ScriptObject* exception = nullptr;
            // Compares pointers, not text: Echo has to hand back the very string it was given.
            if (runtime.Invoke(echo, target, args, &exception) != text || exception != nullptr)
                ++wrong;
            runtime.Invoke(fire, target, nullptr, &exception);
        }
        if (static_cast<Base*>(target)->baseValue != before + 3000)
            ++wrong;
        ScriptApi::FreeHandle(textHandle);
        ScriptApi::FreeHandle(targetHandle);
        ScriptApi::ThreadDetach(ScriptApi::CurrentThread());
        // Set last, so the main thread keeps collecting during the calls, the handle releases and
        // the detach.
        calling = false;
    });
    while (calling.load())
        runtime.Collect();
    caller.join();
    EXPECT_EQ(wrong.load(), 0);
}
