/*
 * Checks that input events copy as independent values and that the queue hands them out first in,
 * first out. An event owns its command name, so copying, assigning and popping each have to carry
 * the name along without sharing its storage. QueueEvent appends, PopEvent takes the front into
 * the caller's event, and RemoveEvent drops an entry by index. The process-wide queue is used
 * between the runtime's init and cleanup callbacks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

GUIInputEvent MakeEvent(int64_t type, float x = 0.0f, const char* command = nullptr)
{
    GUIInputEvent event;
    event.type = type;
    // Deriving y from x lets one number per event check both coordinates: x = 2 gives (2, 4). A
    // null command leaves the event without a name.
    event.mousePosition = Vector2f(x, 2.0f * x);
    event.SetCommandName(command);
    return event;
}

}  // namespace

TEST(GUIInputEventTest, ADefaultEventIsIgnoreWithNothingSet)
{
    const GUIInputEvent event;
    EXPECT_EQ(event.type, GUIInputEvent::kIgnore);
    EXPECT_EQ(event.mousePosition, Vector2f(0, 0));
    EXPECT_EQ(event.delta, Vector2f(0, 0));
    EXPECT_EQ(event.button + event.modifiers + event.clickCount + event.character + event.keyCode, 0);
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.commandName, nullptr);
    EXPECT_STREQ(event.GetCommandName(), "");
}

// Run under the address sanitizer: each copy owns its own name.
TEST(GUIInputEventTest, CopiesOwnIndependentCommandNames)
{
    // Lives on the heap so that it can be destroyed before the copies are read; a copy that shared
    // its name would then read freed memory.
    auto* original = new GUIInputEvent(MakeEvent(GUIInputEvent::kKeyDown, 3.0f, "Copy"));
    original->keyCode = GUIInputEvent::kKeySpace;
    original->character = 0x263A;
    GUIInputEvent constructed(*original);
    GUIInputEvent assigned = MakeEvent(GUIInputEvent::kMouseUp, 0.0f, "an older, longer name");
    assigned = *original;
    // Assigning a nameless event over a named one has to drop the old name, not keep it.
    GUIInputEvent cleared = MakeEvent(GUIInputEvent::kMouseUp, 0.0f, "gone");
    cleared = GUIInputEvent();
    EXPECT_NE(constructed.commandName, original->commandName);
    EXPECT_NE(assigned.commandName, original->commandName);
    delete original;

    for (const GUIInputEvent* copy : {&constructed, &assigned}) {
        EXPECT_STREQ(copy->GetCommandName(), "Copy");
        EXPECT_EQ(copy->type, GUIInputEvent::kKeyDown);
        EXPECT_EQ(copy->mousePosition, Vector2f(3, 6));
        EXPECT_EQ(copy->keyCode, GUIInputEvent::kKeySpace);
        EXPECT_EQ(copy->character, 0x263A);
    }
    EXPECT_EQ(cleared.commandName, nullptr);
}

TEST(GUIInputEventQueueTest, EveryTypeButIgnoreIsQueuedInOrder)
{
    GUIInputEventQueue queue;
    // The value 13 has no named constant here, yet it is queued like the others, as only kIgnore
    // is dropped: six go in, five stay.
    const int64_t types[] = {GUIInputEvent::kMouseDown, GUIInputEvent::kIgnore,     GUIInputEvent::kUsed,
                             GUIInputEvent::kRepaint,   GUIInputEvent::kDragExited, 13};
    for (int64_t type : types)
        queue.QueueEvent(MakeEvent(type));
    const int64_t expected[] = {GUIInputEvent::kMouseDown, GUIInputEvent::kUsed, GUIInputEvent::kRepaint,
                                GUIInputEvent::kDragExited, 13};
    ASSERT_EQ(queue.GetCount(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < queue.GetCount(); ++i)
        EXPECT_EQ(queue.GetEvent(i).type, expected[i]) << i;
}

TEST(GUIInputEventQueueTest, PopTakesTheFrontAndAnEmptyQueueLeavesTheOutEvent)
{
    GUIInputEventQueue queue;
    queue.QueueEvent(MakeEvent(GUIInputEvent::kMouseDown, 1.0f, "first"));
    queue.QueueEvent(MakeEvent(GUIInputEvent::kMouseUp, 2.0f));

    GUIInputEvent out = MakeEvent(GUIInputEvent::kKeyUp, 9.0f, "kept");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, GUIInputEvent::kMouseDown);
    EXPECT_STREQ(out.GetCommandName(), "first");
    // The second event has no name, so this pop must also clear the name left in out by the first
    // one.
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.mousePosition, Vector2f(2, 4));
    EXPECT_EQ(out.commandName, nullptr);

    out = MakeEvent(GUIInputEvent::kKeyUp, 9.0f, "kept");
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.type, GUIInputEvent::kKeyUp);
    EXPECT_EQ(out.mousePosition, Vector2f(9, 18));
    EXPECT_STREQ(out.GetCommandName(), "kept");
}

TEST(GUIInputEventQueueTest, RemoveKeepsTheOthersInOrderAndClearEmpties)
{
    GUIInputEventQueue queue;
    // The mouse x holds the index, so after entry 1 is removed the rest read 0, 2, 3.
    for (int i = 0; i < 4; ++i)
        queue.QueueEvent(MakeEvent(GUIInputEvent::kMouseDrag, float(i), "drag"));
    queue.RemoveEvent(1);
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetEvent(0).mousePosition.x, 0.0f);
    EXPECT_EQ(queue.GetEvent(1).mousePosition.x, 2.0f);
    EXPECT_EQ(queue.GetEvent(2).mousePosition.x, 3.0f);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(GUIInputEventQueueTest, TheProcessQueueIsMadeEmptyAtEngineStart)
{
    RunRuntimeInitCallbacks();
    GUIInputEventQueue& queue = GetGUIInputEventQueue();
    EXPECT_EQ(queue.GetCount(), 0);
    // Stays queued when the cleanup callbacks run, so tearing down the queue also has to deal with
    // an event that owns a name.
    queue.QueueEvent(MakeEvent(GUIInputEvent::kMouseDown, 0.0f, "left at shutdown"));
    EXPECT_EQ(&GetGUIInputEventQueue(), &queue);
    RunRuntimeCleanupCallbacks();
}
