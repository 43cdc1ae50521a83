// orvane-test: game-scripts
// The race scripts' JSON nodes: what texts parse to, printing and the round
// trip, building, merging, and the errors that reach the caller.
#include <gtest/gtest.h>

#include <string>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Scripts/Racing/Json/JsonNode.h"

using namespace RaceTests;
using Racing::JsonNode;

namespace {

// One row of the parse table. The string and value count are compared for every row, so a row of
// another kind must hold "" and 0 there.
struct ParseCase {
    const char* text;
    // The number and truth value are checked only when this is Number or Bool, so the number
    // column is ignored for the other kinds.
    JsonNode::Type type;
    // Number value, or string value for strings.
    float number;
    const char* string;
    // The count of direct children. "{}" and "[]" count 1, because the parser leaves one Null node
    // in an empty container.
    size_t values;
    // Compared with whether the console holds text at all, not with a number of messages.
    bool warns;
};

// One case per row: the node a text parses to and whether a warning is logged.
const ParseCase kParseCases[] = {
    {" 12.5 ", JsonNode::Number, 12.5f, "", 0, false},
    {"-3e2", JsonNode::Number, -300, "", 0, false},
    {"1,5", JsonNode::Null, 0, "", 0, true},  // no group separators in the C locale
    {"TRUE", JsonNode::Bool, 1, "", 0, false},
    {"fAlse", JsonNode::Bool, 0, "", 0, false},
    {"null", JsonNode::Null, 0, "", 0, false},
    {"NULL", JsonNode::Null, 0, "", 0, true},
    {"abc", JsonNode::Null, 0, "", 0, true},
    {"", JsonNode::Null, 0, "", 0, false},
    {"\"a b\"", JsonNode::String, 0, "a b", 0, false},
    // Escape pairs vanish; another backslash goes and the character after it stays.
    {"\"x\\ny\\tz\\q\"", JsonNode::String, 0, "xyzq", 0, false},
    {"{}", JsonNode::Object, 0, "", 1, false},
    {"[]", JsonNode::Array, 0, "", 1, false},
    {" [1]", JsonNode::Null, 0, "", 0, true},  // a space before the bracket
    {"[1, 2,3]", JsonNode::Array, 0, "", 3, false},
    {"[\"a\", \"b\"]", JsonNode::Array, 0, "", 2, true},  // the second string starts with a space
    {"{\"a\":1,\"b\":{\"c\":[1,2]}}", JsonNode::Object, 0, "", 2, false},
};

class Json : public RaceScriptTest {};

}  // namespace

TEST_F(Json, TextsParseToTheirNodes)
{
    for (const ParseCase& c : kParseCases)
    {
        // A capture for each row, opened before the parse, so that the text checked below belongs
        // to this row alone.
        ConsoleCapture console;
        const JsonNode::Ref node = JsonNode::Parse(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(node->type, c.type);
        if (c.type == JsonNode::Number)
        {
            EXPECT_EQ(node->numberValue, c.number);
        }
        if (c.type == JsonNode::Bool)
        {
            // Truth values share the number column: the row TRUE holds 1 and expects true, fAlse
            // holds 0 and expects false.
            EXPECT_EQ(node->boolValue, c.number != 0);
        }
        EXPECT_EQ(node->stringValue, c.string);
        EXPECT_EQ(node->values.size(), c.values);
        EXPECT_EQ(!console.Text().empty(), c.warns) << console.Text();
    }
    EXPECT_EQ(JsonNode::Parse(static_cast<const char*>(nullptr))->type, JsonNode::Null);
    // The Null child of an empty object has no key, so keys and values differ in length here even
    // for a well-formed text.
    const JsonNode::Ref empty = JsonNode::Parse("{}");
    EXPECT_TRUE(empty->keys.empty());
    EXPECT_EQ(empty->values[0]->type, JsonNode::Null);
}

TEST_F(Json, MembersAreCutAtDepthZeroOutsideQuotes)
{
    // The comma in "Ann, Bo" is inside quotes and the one after the list's 1 is inside brackets.
    // Neither ends a member, which leaves three.
    const JsonNode::Ref tree = JsonNode::Parse("{\"name\":\"Ann, Bo\",\"list\":[1,{\"x\":true}],\"n\":-2}");
    ASSERT_EQ(tree->keys, (std::vector<std::string>{"name", "list", "n"}));
    EXPECT_EQ(tree->GetField("name")->stringValue, "Ann, Bo");
    EXPECT_EQ((*tree)["list"]->At(1)->GetField("x")->boolValue, true);
    EXPECT_EQ(tree->GetField("n")->numberValue, -2.0f);
    EXPECT_EQ(tree->GetField("missing"), nullptr);
    EXPECT_EQ(tree->GetField("list")->GetField("x"), nullptr) << "no conversion of a non-object";
    EXPECT_FALSE(tree->GetField("list")->HasField("x"));
    // The list has two elements, so 2 is the first index past its end. A search with rfind at
    // position 0 can match only at the start, so a result of 0 means the message begins with the
    // exception's name.
    EXPECT_EQ(RaisedBy([&] { tree->GetField("list")->At(2); }).rfind("System.IndexOutOfRangeException:", 0), 0u);

    // A key with a space before its colon is cut one character late.
    EXPECT_EQ(JsonNode::Parse("{\"k\" :1}")->keys[0], "k\"");
    // An unquoted one-letter key cannot be cut: the value stays, without a key.
    ConsoleCapture console;
    // The values are 1 and 2, but the only key is "b". Lookup pairs by index, so "b" at index 0
    // finds the 1 that was written for a, and printing stops after that pair.
    const JsonNode::Ref keyless = JsonNode::Parse("{a:1,\"b\":2}");
    EXPECT_EQ(keyless->keys, (std::vector<std::string>{"b"}));
    EXPECT_EQ(keyless->values.size(), 2u);
    EXPECT_EQ(keyless->GetField("b")->numberValue, 1.0f) << "keys and values are out of step";
    EXPECT_EQ(keyless->Print(), "{\n\t\t\"b\":1}") << "values without a key are not printed";
}

TEST_F(Json, PrintingIndentsWithTabsAndParsesBack)
{
    const JsonNode::Ref tree = JsonNode::NewObject();
    tree->AddField("a", 1);
    tree->AddField("b", "x");
    const std::string text = tree->Print();
    // Members are indented by two tabs for each level, and the closing bracket follows the last
    // value without a line feed.
    EXPECT_EQ(text, "{\n\t\t\"a\":1,\n\t\t\"b\":\"x\"}");
    const JsonNode::Ref back = JsonNode::Parse(text);
    EXPECT_EQ(back->keys, tree->keys);
    EXPECT_EQ(back->GetField("a")->numberValue, 1.0f);
    EXPECT_EQ(back->GetField("b")->stringValue, "x");
    EXPECT_EQ(back->Print(), text);

    const JsonNode::Ref nested = JsonNode::NewArray();
    nested->Add(1e7f);
    nested->Add(0.1f);
    nested->Add(-2.5e-5f);
    nested->Add(true);
    nested->Add(tree);
    // The object inside the array is one level further in, so its members get four tabs. Exponents
    // print with a capital E, a sign and two digits.
    EXPECT_EQ(nested->Print(), "[\n\t\t1E+07,\n\t\t0.1,\n\t\t-2.5E-05,\n\t\ttrue,\n\t\t{\n\t\t\t\t\"a\":1,\n\t\t\t\t\"b\":\"x\"}]");
    EXPECT_EQ(nested->Copy()->Print(), nested->Print());
    // Neither empty container prints its brackets, so either text reads back as a Null node, as
    // the table's rows for null and the empty text show.
    EXPECT_EQ(JsonNode::NewObject()->Print(), "null");
    EXPECT_EQ(JsonNode::NewArray()->Print(), "");
}

TEST_F(Json, TooLargeNumbersAndLoneQuotesReachTheCaller)
{
    // The largest float is about 3.4e38, so 1e40 does not fit. The error is raised instead of
    // logged, and the next check shows that it also leaves an enclosing array.
    EXPECT_EQ(RaisedBy([] { JsonNode::Parse("1e40"); }).rfind("System.OverflowException:", 0), 0u);
    EXPECT_EQ(RaisedBy([] { JsonNode::Parse("[1,1e400]"); }).rfind("System.OverflowException:", 0), 0u);
    EXPECT_EQ(RaisedBy([] { JsonNode::Parse("\""); }).rfind("System.ArgumentException:", 0), 0u);
    // A number too small for a float becomes zero without an error, unlike one that is too large.
    EXPECT_EQ(JsonNode::Parse("1e-400")->numberValue, 0.0f);
}

TEST_F(Json, NestingDeeperThanFiveHundredLevelsReadsAsNull)
{
    const auto nested = [](int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); };
    ConsoleCapture console;
    // The limit is inclusive: 500 arrays around a number still parse without a message.
    EXPECT_EQ(JsonNode::Parse(nested(500))->type, JsonNode::Array);
    EXPECT_TRUE(console.Text().empty());
    JsonNode::Ref deep = JsonNode::Parse(nested(5000));
    EXPECT_EQ(ConsoleCapture::Count("deeper than 500"), 1u);
    // The root is level 1, so 499 steps down reach level 500, the deepest array kept. Its child
    // stands for everything deeper.
    for (int level = 1; level < 500; ++level)
        deep = deep->At(0);
    EXPECT_EQ(deep->type, JsonNode::Array);
    EXPECT_EQ(deep->At(0)->type, JsonNode::Null);
}

TEST_F(Json, BuildingConvertsOtherKindsAndSetFieldMovesTheMemberToTheEnd)
{
    ConsoleCapture console;
    JsonNode number(3.0f);
    number.AddField("k", true);
    EXPECT_EQ(number.type, JsonNode::Object);
    EXPECT_EQ(ConsoleCapture::Count("became one"), 1u);
    // The conversion to an array keeps the earlier value too: true and 2 make the two values
    // counted below.
    number.Add(2);
    EXPECT_EQ(number.type, JsonNode::Array);
    EXPECT_EQ(number.keys.size(), 1u) << "keys stay";
    number.Add(JsonNode::Ref());
    EXPECT_EQ(number.values.size(), 2u) << "an absent node is ignored";

    const JsonNode::Ref tree = JsonNode::NewObject();
    tree->AddField("a", 1);
    tree->AddField("b", 2);
    // The old member is removed and the new one appended, so the order a, b becomes b, a. A name
    // not yet present, such as c below, is simply appended.
    tree->SetField("a", std::make_shared<JsonNode>(5.0f));
    EXPECT_EQ(tree->keys, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(tree->GetField("a")->numberValue, 5.0f);
    tree->SetField("c", std::make_shared<JsonNode>(true));
    EXPECT_EQ(tree->keys.back(), "c");

    const JsonNode::Ref shared = JsonNode::NewObject();
    tree->AddField("shared", shared);
    // The field is added after the node went into the tree, so finding it through the tree shows
    // that both hold the same node.
    shared->AddField("x", 1);
    EXPECT_EQ(tree->GetField("shared")->GetField("x")->numberValue, 1.0f) << "nodes are inserted by reference";
    tree->Clear();
    EXPECT_EQ(tree->type, JsonNode::Null);
    EXPECT_TRUE(tree->keys.empty() && tree->values.empty());
}

TEST_F(Json, MergingAddsReplacesAndRecursesButNeverCombinesArrays)
{
    const JsonNode::Ref left = JsonNode::Parse("{\"speed\":1,\"list\":[1,2],\"sub\":{\"a\":1}}");
    const JsonNode::Ref right = JsonNode::Parse("{\"speed\":2,\"list\":[3],\"sub\":{\"b\":2},\"new\":\"n\"}");
    // From speed, list, sub: speed is replaced and so moves to the end, list keeps its own two
    // elements, sub is merged member by member, and new is appended.
    left->Merge(right);
    EXPECT_EQ(left->keys, (std::vector<std::string>{"list", "sub", "speed", "new"}));
    EXPECT_EQ(left->GetField("speed"), right->GetField("speed")) << "by reference";
    EXPECT_EQ(left->GetField("list")->values.size(), 2u);
    EXPECT_EQ(left->GetField("sub")->keys, (std::vector<std::string>{"a", "b"}));
    // Merging a node into itself must neither lose members nor add them twice while it walks its
    // own lists.
    left->Merge(left);
    EXPECT_EQ(left->keys.size(), 4u);
    EXPECT_NE(RaisedBy([&] { left->Merge(nullptr); }), "");
}

TEST_F(Json, StringMapsTakeStringsNumbersAndBooleans)
{
    ConsoleCapture console;
    const JsonNode::Ref tree = JsonNode::Parse("{\"s\":\"x\",\"n\":2.5,\"b\":true,\"o\":{\"i\":1},\"s\":\"y\"}");
    const auto map = tree->ToStringMap();
    ASSERT_TRUE(map.has_value());
    // Of the two members named s the first wins. Booleans become "True" here, although printing
    // writes true, and the object member is left out with a message that names it.
    EXPECT_EQ(*map, (JsonNode::StringMap{{"s", "x"}, {"n", "2.5"}, {"b", "True"}}));
    EXPECT_EQ(ConsoleCapture::Count("\"o\""), 1u);
    EXPECT_FALSE(JsonNode::Parse("[1]")->ToStringMap().has_value());
    const JsonNode fromMap(JsonNode::StringMap{{"k", "v"}});
    EXPECT_EQ(fromMap.Print(), "{\n\t\t\"k\":\"v\"}");
}

namespace {

// A resources map of one path to an object in memory.
LabeledArray<uint8_t> ResourceMap(const std::string& path, InstanceID id)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Appends the value's four bytes in the machine's own order.
    auto put = [&](int32_t value) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    put(1);
    put(static_cast<int32_t>(path.size()));
    bytes.insert(bytes.end(), path.begin(), path.end());
    // Pads the path to a multiple of four: for "config/racers" 4 + 4 + 13 = 21 bytes grow to 24
    // before the id.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    put(id);
    put(0);
    put(0);  // no dependencies
    return bytes;
}

}  // namespace

TEST_F(Json, LoadTextReadsATextAssetOfTheResourcesWithoutItsCommentLines)
{
    auto* asset = CreateSceneObject<TextAsset>(ClassIDs::TextAsset);
    asset->SetScriptText("// racers\r\n{\n\"x\":1\n}");
    auto* resources = CreateSceneObject<ResourceManager>(ClassIDs::ResourceManager);
    ReadObjectFromBytes(*resources, ResourceMap("config/racers", asset->GetInstanceID()), 0);
    // LoadText is given only a path, so the manager must be filled and in its slot before the
    // call.
    SetManagerSlot(kResourceManagerSlot, resources);
    // The map holds the path in lower case, so the capitals in the request must not matter.
    EXPECT_EQ(JsonNode::LoadText("Config/Racers"), "{\"x\":1}");
    ConsoleCapture console;
    EXPECT_EQ(JsonNode::LoadText("config/missing"), "");
    EXPECT_EQ(ConsoleCapture::Count("config/missing"), 1u);
    // The slot outlives this test body, so it is emptied to keep later code from finding this
    // manager.
    SetManagerSlot(kResourceManagerSlot, nullptr);
}

TEST(JsonText, CommentLinesAreDroppedAndLinesJoined)
{
    // Line feeds, carriage returns and the two together all end a line.
    EXPECT_EQ(JsonNode::JoinWithoutComments("// settings\r\n{\n\"x\":1\r}"), "{\"x\":1}");
    // A line of just two slashes stays in the text, while //x is dropped.
    EXPECT_EQ(JsonNode::JoinWithoutComments("//\n{\n//x\n}\n"), "//{}");
}
