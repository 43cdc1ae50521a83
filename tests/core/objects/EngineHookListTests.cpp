/*
 * Tests lists of plain functions with a fixed number of slots. Invoke calls the filled slots in
 * order, Add takes the first free slot or refuses with an error, and Remove empties every slot
 * holding the function. The hooks note their numbers in one shared vector, which each test clears
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/objects/EngineHookList.h"
#include "core/memory/LogCapture.h"

namespace {

std::vector<int>& Calls()
{
    static std::vector<int> calls;
    return calls;
}
// Each N is a separate function with its own address, which lets Remove tell the hooks apart.
template <int N>
void Record()
{
    Calls().push_back(N);
}

TEST(EngineHookList, AllListsAreEmptyAtStart)
{
    Calls().clear();
    for (const EngineHookList& list : GetEngineHookLists())
        list.Invoke();
    EXPECT_TRUE(Calls().empty());
}

TEST(EngineHookList, InvokesInSlotOrderAndRemoveClearsEverySlotOfTheFunction)
{
    EngineHookList& list = GetEngineHookLists()[kHookLevelLoaded];
    Calls().clear();
    EXPECT_TRUE(list.Add(&Record<1>));
    EXPECT_TRUE(list.Add(&Record<2>));
    EXPECT_TRUE(list.Add(&Record<1>));
    list.Invoke();
    EXPECT_EQ(Calls(), (std::vector<int>{1, 2, 1}));

    list.Remove(&Record<1>);
    EXPECT_TRUE(list.Add(&Record<3>));  // takes the first freed slot, before 2
    Calls().clear();
    list.Invoke();
    EXPECT_EQ(Calls(), (std::vector<int>{3, 2}));

    Calls().clear();
    GetEngineHookLists()[kHookLevelUnloaded].Invoke();
    EXPECT_TRUE(Calls().empty());
}

TEST(EngineHookList, SeventhFunctionIsRefusedWithAnError)
{
    LogCapture capture;
    EngineHookList list;
    // The same function may fill several slots; duplicates aren't merged.
    for (int i = 0; i < EngineHookList::kSlotCount; ++i)
        EXPECT_TRUE(list.Add(&Record<0>));
    EXPECT_TRUE(LogCapture::Entries().empty());

    EXPECT_FALSE(list.Add(&Record<7>));
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    EXPECT_NE(LogCapture::Entries()[0].message.find("hook list is full"), std::string::npos);

    Calls().clear();
    list.Invoke();
    // Expects kSlotCount zeros and no 7, so the refused function replaced nothing.
    EXPECT_EQ(Calls(), std::vector<int>(EngineHookList::kSlotCount, 0));
}

}  // namespace
