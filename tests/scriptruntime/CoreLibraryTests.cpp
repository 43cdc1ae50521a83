/*
 * Checks that adding to and clearing a script List keep its count, backing array and version in
 * step. ListWith writes _items and _size by hand, so a test can start from an exact state, such as
 * a full array or none at all. The tests then act through Add or Clear and read the outcome both
 * through the list's accessors and from its fields.
 */
#include "ScriptRuntime/CoreLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"

namespace CoreLibraryTests {

using Strings = System::Collections::Generic::List<ScriptString*>;

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// A list as a loader leaves it: a backing array of the given length holding
// `size` entries.
Strings* ListWith(int32_t length, int32_t size)
{
    // The size must not exceed the length, since the loop below writes that many slots.
    // ListWith(3, 1) holds "0" in slot 0, counts one entry and has room for two more.
    auto* list = NewScriptObject<Strings>();
    if (length < 0)
        return list;
    list->_items = Array<ScriptString*>::New(length);
    for (int32_t i = 0; i < size; ++i)
        (*list->_items)[static_cast<uintptr_t>(i)] = Text(std::to_string(i).c_str());
    list->_size = size;
    return list;
}

}  // namespace CoreLibraryTests

using namespace CoreLibraryTests;

TEST(CoreLibraryList, AnAddFitsItsEntryIntoTheBackingArrayWhateverItsLength)
{
    struct Row {
        const char* name;
        int32_t length;  // -1: no backing array
        int32_t size;
    };
    const Row rows[] = {{"no backing array", -1, 0},
                        {"an empty backing array", 0, 0},
                        {"a full backing array", 2, 2},
                        {"room left", 3, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Strings* list = ListWith(row.length, row.size);
        ScriptString* added = Text("added");
        list->Add(added);
        // An object of the empty array's size takes the slot after it: an
        // entry written past that array's end would be overwritten.
        auto* neighbour = Array<ScriptString*>::New(0);
        ASSERT_NE(list->_items, nullptr);
        // The array must end up longer than the old size: the full array of 2 has to become at
        // least 3 long, and a missing one at least 1.
        EXPECT_GT(static_cast<int32_t>(list->_items->Count()), row.size);
        ASSERT_EQ(list->get_Count(), row.size + 1);
        for (int32_t i = 0; i < row.size; ++i)
            EXPECT_EQ(ScriptString::ToUtf8((*list)[i]), std::to_string(i));
        // Compares pointers, so the list must hold the very object that was added; the older
        // entries are compared by their characters.
        EXPECT_EQ((*list)[row.size], added);
        EXPECT_EQ(neighbour->Count(), 0);
    }
}

TEST(CoreLibraryList, AClearEmptiesTheListAndItsSlotsButKeepsTheBackingArray)
{
    for (int32_t length : {-1, 3}) {
        SCOPED_TRACE(length);
        Strings* list = ListWith(length, length < 0 ? 0 : 2);
        Array<ScriptString*>* items = list->_items;
        const int32_t version = list->_version;
        list->Clear();
        EXPECT_EQ(list->get_Count(), 0);
        EXPECT_EQ(list->_items, items);
        EXPECT_EQ(list->_version, version + 1);
        // All three slots are checked although only two were filled, so no stale reference may
        // remain anywhere in the array.
        if (items != nullptr)
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ((*items)[static_cast<uintptr_t>(i)], nullptr);
    }
}
