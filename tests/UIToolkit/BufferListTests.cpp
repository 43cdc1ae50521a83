// orvane-test: game-scripts
// The toolkit's growable list: growth and trimming of its storage, insertion
// and removal, element equality per type, the stable sort, enumeration as
// the list stands, and the errors of indexing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace BufferListTests {

namespace OE = OrvaneEngine;
using Pelk::BufferList;

class BufferListSuite : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }

    static BufferList<int32_t>* Ints(std::initializer_list<int32_t> values)
    {
        auto* list = BufferList<int32_t>::New();
        for (int32_t v : values)
            list->Add(v);
        return list;
    }
    // Copies only the first size elements; the spare slots behind them are left out.
    static std::vector<int32_t> Items(BufferList<int32_t>* list)
    {
        return std::vector<int32_t>(list->Items(), list->Items() + list->size);
    }
};

TEST_F(BufferListSuite, StorageGrowsFromThirtyTwoAndDoubles)
{
    auto* list = BufferList<int32_t>::New();
    EXPECT_EQ(list->buffer, nullptr);
    EXPECT_EQ(list->ToArray(), nullptr) << "an empty list hands out no array";
    const struct {
        int adds;
        int32_t capacity;
    } steps[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}};
    // The count carries on from step to step, so one list grows through all capacities. Each value
    // equals its index, which lets the last check show that the elements survived the moves.
    int added = 0;
    for (const auto& step : steps)
    {
        while (added < step.adds)
            list->Add(added++);
        EXPECT_EQ(list->Capacity(), step.capacity) << "after " << step.adds << " adds";
    }
    EXPECT_EQ(list->size, 65);
    EXPECT_EQ((*list)[64], 64);
}

// Growth takes the larger of 32 and twice the present capacity. Trimmed to 5 the list goes to 32,
// and trimmed to 40 it goes to 80.
TEST_F(BufferListSuite, TrimFitsTheStorageAndTheNextAddGrowsByTheRule)
{
    auto* five = Ints({1, 2, 3, 4, 5});
    five->Trim();
    EXPECT_EQ(five->Capacity(), 5);
    five->Add(6);
    EXPECT_EQ(five->Capacity(), 32) << "the floor of 32, not twice 5";
    EXPECT_EQ(Items(five), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    auto* forty = BufferList<int32_t>::New();
    for (int i = 0; i < 40; ++i)
        forty->Add(i);
    forty->Trim();
    forty->Add(40);
    EXPECT_EQ(forty->Capacity(), 80);

    auto* three = Ints({7, 8, 9});
    // ToArray trims first, so the array has exactly 3 elements. It is not a copy: a write through
    // it shows in the list, until growth gives the list other storage.
    Array<int32_t>* array = three->ToArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->Count(), 3);
    EXPECT_EQ(array, three->buffer) << "the storage itself";
    (*array)[0] = 70;
    EXPECT_EQ(three->get_Item(0), 70);

    three->Clear();
    three->Trim();
    // Trimming an empty list releases the storage, which returns the list to the state of a new
    // one.
    EXPECT_EQ(three->buffer, nullptr);
}

TEST_F(BufferListSuite, InsertOutsideTheElementsAppends)
{
    auto* list = Ints({1, 2, 3});
    // An index below zero or at the size appends, so 4 and then 5 go to the end. Next 0 goes in
    // front, and 9 at index 2 pushes the old 2 back, giving 0, 1, 9, 2, 3, 4, 5.
    list->Insert(-1, 4);
    list->Insert(list->size, 5);
    list->Insert(0, 0);
    list->Insert(2, 9);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 1, 9, 2, 3, 4, 5}));

    auto* empty = BufferList<int32_t>::New();
    empty->Insert(3, 1);
    EXPECT_EQ(Items(empty), (std::vector<int32_t>{1}));
    EXPECT_EQ(empty->Capacity(), 32);
}

TEST_F(BufferListSuite, RemovalFreesItsSlotAndClearKeepsTheOldValues)
{
    auto* list = Ints({1, 2, 3, 2});
    EXPECT_TRUE(list->Remove(2));
    EXPECT_EQ(Items(list), (std::vector<int32_t>{1, 3, 2})) << "only the first equal element";
    // Index 3 is past the size but within the capacity, so the slot can still be read.
    EXPECT_EQ(list->get_Item(3), 0) << "the freed slot holds the default";
    EXPECT_FALSE(list->Remove(8));
    list->RemoveAt(-1);
    // Three elements are left, so index 3 is the first one outside.
    list->RemoveAt(3);
    EXPECT_EQ(list->size, 3) << "indices outside the elements are ignored";
    list->RemoveAt(0);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(list->Pop(), 2);
    EXPECT_EQ(list->get_Item(1), 0);
    list->Clear();
    // The list was down to the single element 3 when it was cleared. Clear only sets the size to
    // zero, unlike RemoveAt and Pop, which reset the slot they free.
    EXPECT_EQ(list->get_Item(0), 3) << "Clear leaves the slots as they were";

    // A new list has no storage at all, so each of these calls must cope with a null buffer.
    auto* fresh = BufferList<int32_t>::New();
    EXPECT_EQ(fresh->Pop(), 0);
    fresh->RemoveAt(0);
    EXPECT_FALSE(fresh->Contains(0));
    EXPECT_EQ(fresh->IndexOf(0), -1);
    EXPECT_FALSE(fresh->Remove(0));
}

// Elements match field by field on exact values, except that NaN matches NaN, which the ==
// operator on floats would deny. The other fields still count: the same NaN with 3 in place of 2
// is not found.
TEST_F(BufferListSuite, VectorsCompareExactlyAndNaNFindsNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* list = BufferList<OE::Vector3>::New();
    list->Add({0.0f, 0.0f, 0.0f});
    list->Add({nan, 1.0f, 2.0f});
    EXPECT_FALSE(list->Contains({1e-7f, 0.0f, 0.0f})) << "not the tolerant vector equality";
    EXPECT_TRUE(list->Contains({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(list->IndexOf({nan, 1.0f, 2.0f}), 1);
    EXPECT_FALSE(list->Contains({nan, 1.0f, 3.0f}));

    auto* colors = BufferList<OE::Color32>::New();
    colors->Add({1, 2, 3, 4});
    EXPECT_TRUE(colors->Contains({1, 2, 3, 4}));
    EXPECT_FALSE(colors->Contains({1, 2, 3, 5}));

    auto* floats = BufferList<float>::New();
    floats->Add(nan);
    EXPECT_TRUE(floats->Contains(nan));
}

TEST_F(BufferListSuite, ReferenceListsRemoveTheFirstAbsentElement)
{
    auto* list = BufferList<BufferList<int32_t>*>::New();
    auto* a = BufferList<int32_t>::New();
    list->Add(a);
    list->Add(nullptr);
    list->Add(a);
    // Null is an ordinary element here: the one between the two references goes, and both
    // references stay.
    EXPECT_TRUE(list->Remove(nullptr));
    EXPECT_EQ(list->size, 2);
    EXPECT_EQ(list->IndexOf(a), 0);
}

TEST_F(BufferListSuite, SortIsStableAndCallsNothingForFewerThanTwo)
{
    // Key in the tens, original position in the units.
    auto* list = Ints({31, 12, 23, 14, 35, 16, 27, 18});
    // Dividing by ten hides the units from the comparison, so 12, 14, 16 and 18 are equal to it
    // and must keep the order they came in.
    list->Sort([](int32_t a, int32_t b) { return a / 10 - b / 10; });
    EXPECT_EQ(Items(list), (std::vector<int32_t>{12, 14, 16, 18, 23, 27, 31, 35}));

    // With everything equal, a stable sort moves nothing.
    list->Sort([](int32_t, int32_t) { return 0; });
    EXPECT_EQ(Items(list), (std::vector<int32_t>{12, 14, 16, 18, 23, 27, 31, 35}));

    auto* one = Ints({5});
    // With one element or none there is nothing to compare, so a null comparison is not touched.
    // From two elements on it is called and raises the error.
    one->Sort(nullptr);
    BufferList<int32_t>::New()->Sort(nullptr);
    EXPECT_EQ(RaisedBy([&] { list->Sort(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
}

// The enumerator holds no snapshot: it checks the list's current size at each step. The 3 added
// while it stands on 1 is therefore visited, and a cleared list ends the walk at once.
TEST_F(BufferListSuite, TheEnumeratorSeesTheListAsItStands)
{
    auto* list = Ints({1, 2});
    auto walk = list->GetEnumerator();
    std::vector<int32_t> seen;
    while (walk.MoveNext())
    {
        seen.push_back(walk.get_Current());
        if (walk.get_Current() == 1)
            list->Add(3);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(walk.MoveNext());

    auto cleared = list->GetEnumerator();
    ASSERT_TRUE(cleared.MoveNext());
    list->Clear();
    EXPECT_FALSE(cleared.MoveNext());

    auto disposed = list->GetEnumerator();
    disposed.Dispose();
    EXPECT_FALSE(disposed.MoveNext());
    EXPECT_FALSE(BufferList<int32_t>::New()->GetEnumerator().MoveNext());
    // The whole text is compared here, so the error must carry no message after the colon.
    EXPECT_EQ(RaisedBy([&] { disposed.Reset(); }), "System.NotSupportedException:");
}

TEST_F(BufferListSuite, IndexingChecksTheCapacityNotTheSize)
{
    auto* list = Ints({1});
    // One add gives a capacity of 32, so 31 is the last slot that can be written and 32 the first
    // that raises an error.
    list->set_Item(31, 7);
    EXPECT_EQ(list->get_Item(31), 7) << "a slot past size is no error";
    const struct {
        int32_t index;
    } outside[] = {{32}, {-1}, {std::numeric_limits<int32_t>::min()}};
    for (const auto& c : outside)
    {
        EXPECT_EQ(RaisedBy([&] { list->get_Item(c.index); }).rfind("System.IndexOutOfRangeException", 0), 0u)
            << c.index;
        EXPECT_EQ(RaisedBy([&] { list->set_Item(c.index, 1); }).rfind("System.IndexOutOfRangeException", 0), 0u)
            << c.index;
    }
    // Without storage the error is a null reference, not an index out of range.
    EXPECT_EQ(RaisedBy([] { BufferList<int32_t>::New()->get_Item(0); }).rfind("System.NullReferenceException", 0),
              0u);
}

}  // namespace BufferListTests
