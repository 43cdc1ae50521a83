// orvane-test: game-scripts
// The race scripts' JSON nodes on damaged texts: stray closing brackets,
// brackets opened again after a container closed, deep nesting and texts
// that end early. Each fault is reported once, and the work stays in
// proportion to the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/Racing/Json/JsonNode.h"

using Racing::JsonNode;

namespace {

class JsonDamage : public RaceTests::RaceScriptTest {};

// Every key and value of a tree, which Print leaves out when they are out of
// step: a value without a key shows as "?:", a key without a value as ":-".
std::string Shape(const JsonNode& node)
{
    if (node.type != JsonNode::Array && node.type != JsonNode::Object)
        return node.Print();
    const bool object = node.type == JsonNode::Object;
    std::string out(1, object ? '{' : '[');
    const size_t members = object ? std::max(node.keys.size(), node.values.size()) : node.values.size();
    for (size_t i = 0; i < members; ++i)
    {
        if (i > 0)
            out += ',';
        if (object)
            out += (i < node.keys.size() ? node.keys[i] : "?") + ":";
        out += i < node.values.size() ? Shape(*node.values[i]) : "-";
    }
    return out + (object ? '}' : ']');
}

std::string Repeated(const std::string& piece, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string Nested(size_t levels) { return std::string(levels, '[') + "null" + std::string(levels, ']'); }

// Messages of the parser (warnings and the member name one) in the capture.
size_t ParserMessages() { return ConsoleCapture::Count("JsonNode: "); }

struct DamagedCase {
    const char* what;
    std::string text;
    std::string shape;
    size_t messages;
    // A part of one of the messages; empty for none.
    const char* names;
};

std::vector<DamagedCase> DamagedCases()
{
    return {
        {"stray closing brackets after the text", "{\"a\":1}]]]", "{a:1}", 1, "ignored: ]]]"},
        {"a long run of stray closing brackets inside an object",
         "{\"a\":[1]" + std::string(10000, ']') + ",\"b\":2}", "{a:[1]}", 1, "]]]..."},
        {"brackets opened again after a member closed", "[[1][2,3],4]", "[[1],4]", 1, "ignored: [2,3]"},
        {"two damaged members, two warnings", "[[1]x,[2]y]", "[[1],[2]]", 2, "ignored: y"},
        {"white space after a container is no fault", "{\"a\":[1] ,\"b\":[2] } ", "{a:[1],b:[2]}", 0, ""},
        {"two texts one after the other", "{}[]", "{?:null}", 1, "ignored: []"},
        {"a closing bracket inside quotes ends the container", "{\"s\":\"a]b\",\"t\":\"x\"}", "{s:-}", 1,
         "ignored: b\",\"t\":\"x\"}"},
        {"a member name that starts with a bracket is not read", "{[1e400]:2}", "{1e400:2}", 0, ""},
        {"a text cut inside a member", "{\"a\":1,\"b\":{\"c\":2", "{a:1,b:-}", 1, "ends inside"},
        {"a text cut inside a string", "[1,\"ab", "[1]", 1, "ends inside"},
        {"a lone opening bracket", "[", "[]", 1, "ends inside"},
        {"100000 opening brackets", std::string(100000, '['), "[]", 1, "ends inside"},
        {"100000 levels of nesting", std::string(100000, '[') + "1" + std::string(100000, ']'), Nested(500), 1,
         "deeper than 500"},
        {"deep nesting and one stray closing bracket", std::string(600, '[') + std::string(601, ']'), Nested(500), 2,
         "ignored: ]"},
    };
}

// How long a parse of the text takes, in seconds.
double SecondsToParse(const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    (void)JsonNode::Parse(std::string_view(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Compact(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }), text.end());
    return text;
}

// A compact text of racer presets of at least `bytes`, as the printer writes
// them less the indentation and line feeds.
std::string PresetText(size_t bytes)
{
    const JsonNode::Ref root = JsonNode::NewObject();
    const JsonNode::Ref racers = JsonNode::NewArray();
    root->AddField("version", 3);
    root->AddField("racers", racers);
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
    {
        const JsonNode::Ref racer = JsonNode::NewObject();
        racer->AddField("name", "Racer " + std::to_string(i));
        racer->AddField("skill", 0.5f + 0.01f * static_cast<float>(i % 50));
        const JsonNode::Ref lanes = JsonNode::NewArray();
        for (int lane = 0; lane < 3; ++lane)
            lanes->Add(lane + i % 7);
        racer->AddField("lanes", lanes);
        racers->Add(racer);
        if (i % 32 == 0)
            text = Compact(root->Print());
    }
    return Compact(root->Print());
}

constexpr double kHangGuardSeconds = 5.0;

}  // namespace

TEST_F(JsonDamage, DamagedTextsGiveWhatReadsAndOneWarningForEachFault)
{
    for (const DamagedCase& c : DamagedCases())
    {
        SCOPED_TRACE(c.what);
        ConsoleCapture console;
        const JsonNode::Ref node = JsonNode::Parse(std::string_view(c.text));
        EXPECT_EQ(Shape(*node), c.shape);
        EXPECT_EQ(ParserMessages(), c.messages) << console.Text().substr(0, 500);
        if (*c.names != '\0')
        {
            EXPECT_NE(console.Text().find(c.names), std::string::npos) << console.Text().substr(0, 500);
        }
    }
}

// A member is only taken at the cut that ends it: of a text cut short, what
// is still open is dropped, here the whole list of racers.
TEST_F(JsonDamage, ValidTextsCutShortKeepTheirEndedMembersAndWarnOnce)
{
    const std::string text = PresetText(4 * 1024);
    ASSERT_EQ(Shape(*JsonNode::Parse(std::string_view(text))).rfind("{version:3,racers:[{name:\"Racer 0\",", 0), 0u);
    for (size_t length = 97; length < text.size(); length += 97)
    {
        SCOPED_TRACE(length);
        ConsoleCapture console;
        const std::string start = text.substr(0, length);
        EXPECT_EQ(Shape(*JsonNode::Parse(std::string_view(start))), "{version:3,racers:-}");
        EXPECT_EQ(ParserMessages(), 1u) << console.Text();
        EXPECT_EQ(ConsoleCapture::Count("ends inside"), 1u) << console.Text();
    }
}

TEST_F(JsonDamage, LargeDamagedTextsParseWithinAHangGuard)
{
    const std::string valid = PresetText(64 * 1024);
    std::string everyNinetySeventhDropped;
    for (size_t at = 0; at < valid.size(); ++at)
        if (at % 97 != 96)
            everyNinetySeventhDropped += valid[at];
    std::mt19937 random(97);
    std::string scattered = "[";
    while (scattered.size() < 64 * 1024)
        scattered += "]{[,:\"1 "[random() % 8];

    const std::string keyless = "{" + Repeated("a:1,", 16 * 1024) + "}";

    ConsoleCapture console;
    const std::string texts[] = {
        "[[" + Repeated("]]{[", 16 * 1024),
        "{\"a\":[[" + Repeated("]{[", 21 * 1024),
        scattered,
        everyNinetySeventhDropped,
        keyless,
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_LT(SecondsToParse(text), kHangGuardSeconds);
    }
    ConsoleCapture::Text().clear();
    (void)JsonNode::Parse(std::string_view(texts[0]));
    EXPECT_EQ(ParserMessages(), 1u) << "one run of damage after the text";
    ConsoleCapture::Text().clear();
    (void)JsonNode::Parse(std::string_view(keyless));
    EXPECT_EQ(ConsoleCapture::Count("a member name could not be cut"), 16u * 1024) << "one for each member";
}
