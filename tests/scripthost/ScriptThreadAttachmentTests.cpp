/*
 * Covers attaching native threads to the script runtime through a small set of slots. A thread may
 * attach repeatedly and stays attached until it has detached as often; ScriptThreadAttachScope
 * does the pair automatically. The cases run on threads of their own, since the main thread is
 * treated differently, and latches fix the order where several threads compete for slots.
 */
#include "Runtime/scripthost/ScriptThreadAttachment.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/scripthost/ScriptApi.h"

namespace {

class ScriptThreadAttachmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        // Marks the test's thread as the main thread, which the attach scope leaves alone.
        SetMainThreadID();
        domain = ScriptApi::CurrentDomain();  // starts the runtime on the main thread
    }

    ScriptDomain* domain = nullptr;
};

TEST_F(ScriptThreadAttachmentTest, NestedAttachesAttachToTheRuntimeOnce)
{
    std::thread([&] {
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        ASSERT_TRUE(AttachThreadToScripting(domain).has_value());
        ScriptThread* runtimeThread = ScriptApi::CurrentThread();
        ASSERT_NE(runtimeThread, nullptr);
        ASSERT_TRUE(AttachThreadToScripting(domain).has_value());
        EXPECT_EQ(ScriptApi::CurrentThread(), runtimeThread);

        EXPECT_TRUE(DetachThreadFromScripting());
        EXPECT_EQ(ScriptApi::CurrentThread(), runtimeThread);  // one attach still open
        EXPECT_TRUE(DetachThreadFromScripting());
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        EXPECT_FALSE(DetachThreadFromScripting());  // the slot is free again
    }).join();
}

TEST_F(ScriptThreadAttachmentTest, DetachWithoutAttachChangesNothing)
{
    std::thread([&] {
        EXPECT_FALSE(DetachThreadFromScripting());
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
    }).join();
}

TEST_F(ScriptThreadAttachmentTest, FifthThreadGetsNoSlotAndItsScopeDoesNotDetach)
{
    // The first latch opens once all four holders have tried to attach; the second keeps their
    // scopes open until the fifth thread has been refused.
    std::latch attached(4);
    std::latch release(1);
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i)
        holders.emplace_back([&] {
            ScriptThreadAttachScope scope;
            // A plain expectation does not return early, so the countdown below is reached even on
            // failure and the main thread does not wait forever.
            EXPECT_TRUE(scope.IsAttached());
            attached.count_down();
            release.wait();
        });
    attached.wait();

    std::thread([&] {
        EXPECT_FALSE(AttachThreadToScripting(domain).has_value());
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        // Its destructor runs without an attach to undo and must not give up a slot held by
        // another thread.
        ScriptThreadAttachScope scope;
        EXPECT_FALSE(scope.IsAttached());
    }).join();

    // Must come before the joins, as the holders wait for it.
    release.count_down();
    for (std::thread& holder : holders)
        holder.join();
    // Every slot was freed by its scope: a new thread attaches again.
    std::thread([&] {
        ScriptThreadAttachScope scope;
        EXPECT_TRUE(scope.IsAttached());
    }).join();
}

TEST_F(ScriptThreadAttachmentTest, ThreadKeepsItsOwnSlotWhenAnEarlierOneIsFreed)
{
    std::latch firstAttached(1);
    std::latch firstDetached(1);
    std::thread first([&] {
        ASSERT_TRUE(AttachThreadToScripting(domain).has_value());
        firstAttached.count_down();
        EXPECT_TRUE(DetachThreadFromScripting());
        firstDetached.count_down();
    });
    std::thread second([&] {
        firstAttached.wait();
        ASSERT_TRUE(AttachThreadToScripting(domain).has_value());  // takes the second slot
        // Makes sure the other thread's slot is free before the nested attach looks for one.
        firstDetached.wait();                                     // the first slot is free now
        ASSERT_TRUE(AttachThreadToScripting(domain).has_value());  // counts in its own slot
        // Two attaches need two detaches: the first leaves the thread attached, the second ends
        // it, and a third returns false.
        EXPECT_TRUE(DetachThreadFromScripting());
        EXPECT_NE(ScriptApi::CurrentThread(), nullptr);
        EXPECT_TRUE(DetachThreadFromScripting());
        EXPECT_EQ(ScriptApi::CurrentThread(), nullptr);
        EXPECT_FALSE(DetachThreadFromScripting());
    });
    first.join();
    second.join();
}

TEST_F(ScriptThreadAttachmentTest, ScopeOnTheMainThreadDoesNothing)
{
    ScriptThreadAttachScope scope;
    EXPECT_FALSE(scope.IsAttached());
    // No attach was counted for the main thread, so there is nothing to undo.
    EXPECT_FALSE(DetachThreadFromScripting());
}

}  // namespace
