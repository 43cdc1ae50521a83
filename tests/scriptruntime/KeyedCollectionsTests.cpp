/*
 * Checks that the typed Dictionary and the object-keyed Hashtable follow the same rules for order
 * and key equality, and where they differ on lookups that miss. Both are filled with the same
 * entries side by side and then read by index and by key. String keys are made anew for each call,
 * so a match has to come from their characters and not from the object.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScriptRuntime/Dictionary.h"
#include "ScriptRuntime/Hashtable.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptString.h"

namespace KeyedCollectionsTests {

using StringDictionary = System::Collections::Generic::Dictionary<ScriptString*, ScriptString*>;
using System::Collections::Hashtable;

ScriptString* KeyText(const std::string& utf8) { return ScriptString::NewUtf8(utf8.c_str()); }

// Takes a plain function pointer, so only lambdas without captures fit and each failing case has
// to build its own collection inside the call.
std::string TableRaised(void (*call)())
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        return error.Object()->GetClass()->Name();
    }
    return "";
}

}  // namespace KeyedCollectionsTests

using namespace KeyedCollectionsTests;

TEST(KeyedCollections, EntriesEnumerateInTheOrderTheirKeysFirstCameThroughGrowth)
{
    StringDictionary* dictionary = StringDictionary::New();
    Hashtable* table = Hashtable::New();
    for (int i = 0; i < 100; ++i) {
        // Keys made anew each time: equal characters find the same entry.
        dictionary->set_Item(KeyText("k" + std::to_string(i)), KeyText(std::to_string(i)));
        table->set_Item(KeyText("k" + std::to_string(i)), KeyText(std::to_string(i)));
    }
    // Writing to a key that is already there replaces the value in place: the count stays 100 and
    // "k3" stays at index 3, now with "three".
    dictionary->set_Item(KeyText("k3"), KeyText("three"));
    table->set_Item(KeyText("k3"), KeyText("three"));
    ASSERT_EQ(dictionary->get_Count(), 100);
    ASSERT_EQ(table->get_Count(), 100);
    for (int i = 0; i < 100; ++i) {
        const std::string value = i == 3 ? "three" : std::to_string(i);
        EXPECT_EQ(ScriptString::ToUtf8(dictionary->KeyAt(i)), "k" + std::to_string(i));
        EXPECT_EQ(ScriptString::ToUtf8(dictionary->ValueAt(i)), value);
        EXPECT_EQ(ScriptString::ToUtf8(static_cast<ScriptString*>(table->KeyAt(i))), "k" + std::to_string(i));
        EXPECT_EQ(ScriptString::ToUtf8(static_cast<ScriptString*>(table->ValueAt(i))), value);
    }
    ScriptString* found = nullptr;
    EXPECT_TRUE(dictionary->TryGetValue(KeyText("k99"), found));
    EXPECT_EQ(ScriptString::ToUtf8(found), "99");
    // Keys differ by letter case, so "K99" does not find the entry stored under "k99".
    EXPECT_FALSE(dictionary->ContainsKey(KeyText("K99")));
    // A Hashtable answers a missing key with null, whereas get_Item on the Dictionary raises
    // KeyNotFoundException.
    EXPECT_EQ(table->get_Item(KeyText("missing")), nullptr);
}

TEST(KeyedCollections, DuplicateAddsNullKeysAndMissingLookupsRaise)
{
    EXPECT_EQ(TableRaised([] {
                  StringDictionary* dictionary = StringDictionary::New();
                  dictionary->Add(KeyText("a"), KeyText("1"));
                  // Add refuses a key that is present, where set_Item would overwrite it.
                  dictionary->Add(KeyText("a"), KeyText("2"));
              }),
              "ArgumentException");
    EXPECT_EQ(TableRaised([] { Hashtable::New()->set_Item(nullptr, KeyText("1")); }), "ArgumentNullException");
    EXPECT_EQ(TableRaised([] { StringDictionary::New()->get_Item(KeyText("a")); }), "KeyNotFoundException");
    // Other keys than strings compare by identity.
    Hashtable* table = Hashtable::New();
    ScriptObject* key = Array<int32_t>::New(1);
    table->Add(key, KeyText("x"));
    EXPECT_TRUE(table->ContainsKey(key));
    // The second array has the same type and length as the key, yet it is another object and so is
    // not found.
    EXPECT_FALSE(table->ContainsKey(Array<int32_t>::New(1)));
}
