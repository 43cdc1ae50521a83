/*
 * Checks the tag manager through the bytes it reads and writes and through the lookup functions. A
 * test fills a ProjectSettings value, Stream() turns it into bytes, Read() loads them into the
 * manager, and Written() returns what the manager stores. Lookups such as StringToTag and
 * LayerToName are free functions over shared tables, so what a read or a registration leaves
 * behind is what later calls see. The fixture starts the object runtime and fills the manager's
 * slot before a test body runs; the last test does without it, to see the tables before set-up and
 * after clean-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptException.h"
#include "scriptruntime/ScriptTestClasses.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

Bytes NewBytes() { return Bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)}; }

struct SortingLayer {
    std::string name;
    uint32_t userID;
    uint32_t uniqueID;
};

// The serialized project settings as the manager's stream holds them.
struct ProjectSettings {
    std::vector<std::string> tags;
    // Stream() writes no count for the layers, so this vector must hold exactly 32 names; another
    // size would shift the sorting layers that follow.
    std::vector<std::string> layers = std::vector<std::string>(32);
    std::vector<SortingLayer> sortingLayers;

    // Order: tag count and tags, the layer names, then the sorting layer count with name, userID
    // and uniqueID per entry. Tests compare whole streams with Written(), so order and padding
    // must match the manager's byte for byte.
    Bytes Stream() const
    {
        Bytes out = NewBytes();
        auto i32 = [&](uint32_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        // A string is its length, its characters and zeros up to the next multiple of 4: "Enemy"
        // takes 4 + 5 + 3 = 12 bytes, an empty name just the 4 of its length. Padding is measured
        // on the whole buffer, which works because whatever precedes a string already ends on a
        // multiple of 4.
        auto text = [&](const std::string& s) {
            i32(static_cast<uint32_t>(s.size()));
            out.insert(out.end(), s.begin(), s.end());
            while (out.size() % 4 != 0)
                out.push_back(0);
        };
        i32(static_cast<uint32_t>(tags.size()));
        for (const std::string& tag : tags)
            text(tag);
        for (const std::string& layer : layers)
            text(layer);
        i32(static_cast<uint32_t>(sortingLayers.size()));
        for (const SortingLayer& layer : sortingLayers)
        {
            text(layer.name);
            i32(layer.userID);
            i32(layer.uniqueID);
        }
        return out;
    }
};

// A started object runtime with a tag manager in slot 2.
class TagManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        manager = static_cast<TagManager*>(
            Object::CreateByClassID(ClassIDs::TagManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ASSERT_NE(manager, nullptr);
        // Puts the manager where GetTagManagerPtr finds it; the sorting layer test expects to get
        // this same object back.
        SetManagerSlot(kTagManagerSlot, manager);
    }

    void Read(const ProjectSettings& settings) { ReadObjectFromBytes(*manager, settings.Stream(), 0); }

    Bytes Written()
    {
        Bytes bytes = NewBytes();
        WriteObjectToBytes(*manager, bytes, 0);
        return bytes;
    }

    TagManager* manager = nullptr;
};

// Writes one line per node, parent before children: a space per level, then name, type and flags.
// A direct child of the root thus starts with one space, which the layout test relies on in its
// search texts.
std::string Flatten(const TypeTree& node, int depth = 0)
{
    std::string out = std::string(depth, ' ') + node.m_Name.c_str() + " " + node.m_Type.c_str() +
                      PrintfToString(" %x\n", static_cast<unsigned>(node.m_MetaFlag)).c_str();
    for (const TypeTree& child : node.m_Children)
        out += Flatten(child, depth + 1);
    return out;
}

}  // namespace

TEST_F(TagManagerTest, BuiltInTagsAndLayersAnswerByNameAndNumber)
{
    RegisterDefaultTagsAndLayers();
    struct TagCase {
        const char* name;
        int number;
    };
    // Number 4 has no name, so the built-in numbers jump from 3 to 5. "Enemy" is not built in and
    // "player" differs in case from "Player"; both give -1.
    const TagCase tags[] = {{"Untagged", 0}, {"Respawn", 1},   {"Finish", 2},        {"EditorOnly", 3},
                            {"MainCamera", 5}, {"Player", 6}, {"GameController", 7}, {"Enemy", -1},
                            {"player", -1}};
    for (const TagCase& c : tags)
    {
        EXPECT_EQ(StringToTag(c.name), c.number) << c.name;
        if (c.number >= 0) {
            EXPECT_STREQ(TagToString(c.number).c_str(), c.name);
        }
    }
    EXPECT_EQ(TagToString(4), "");
    EXPECT_EQ(TagToString(20000), "");

    // The initializer names six layers, so the entries from 6 on are null pointers; the loop
    // expects an empty name for them, as for index 3.
    const char* layers[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_STREQ(LayerToName(i).c_str(), layers[i] != nullptr ? layers[i] : "") << i;
    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(NameToLayer("UI"), 5);
    EXPECT_EQ(NameToLayer("Nothing"), -1);
}

TEST_F(TagManagerTest, ScriptTagNamesThatAreNotDefinedRaiseTheEngineException)
{
    ProjectSettings settings;
    settings.tags = {"Enemy"};
    Read(settings);
    // The settings name just "Enemy", yet "Player" resolves: reading registers the built-in tags
    // as well.
    EXPECT_EQ(TagFromScriptString("Player"), 6);
    EXPECT_EQ(TagFromScriptString("Enemy"), 20000);
    // An unknown name, a wrong case and an empty name must all throw, and the message carries the
    // name unchanged.
    for (const char* name : {"Boss", "enemy", ""})
    {
        try {
            TagFromScriptString(name);
            ADD_FAILURE() << "no exception for '" << name << "'";
        } catch (const ScriptException& raised) {
            EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(raised.Object())), "OrvaneException");
            EXPECT_EQ(ScriptTests::MessageOf(raised.Object()), std::string("Tag: ") + name + " is not defined!");
        }
    }
}

TEST_F(TagManagerTest, LayerIndexOutsideTheTableIsReported)
{
    RegisterDefaultTagsAndLayers();
    ConsoleCapture log;
    // 32 is the first index past the table, and -1 becomes 4294967295 as unsigned.
    for (uint32_t index : {32u, static_cast<uint32_t>(-1), 1000u})
        EXPECT_EQ(LayerToName(index), "") << index;
    EXPECT_EQ(ConsoleCapture::Count("Layer index out of bounds"), 3u);
}

TEST_F(TagManagerTest, ProjectTagsAreNumberedFrom20000AndWrittenBackUnchanged)
{
    ProjectSettings settings;
    settings.tags = {"Enemy", ""};
    settings.layers[8] = "Track";
    settings.sortingLayers = {{"Default", 0, 0}};
    Read(settings);

    EXPECT_EQ(StringToTag("Enemy"), 20000);
    // The empty name takes a number like the others. TagToString gives "" for an unregistered
    // number too, so it is this lookup that shows 20001 is taken.
    EXPECT_EQ(StringToTag(""), 20001);
    EXPECT_EQ(TagToString(20001), "");
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(NameToLayer("Track"), 8);

    // Built-in layer names are written as the table holds them.
    ProjectSettings expected = settings;
    // The settings leave layers 0 to 7 empty, but the manager writes its built-in names there, so
    // the expected stream needs them filled in.
    const char* builtins[8] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (int i = 0; i < 8; ++i)
        expected.layers[i] = builtins[i];
    EXPECT_EQ(Written(), expected.Stream());
}

TEST_F(TagManagerTest, TagListIsWrittenEndingWithOneEmptyName)
{
    struct Case {
        std::vector<std::string> read;
        std::vector<std::string> written;
    };
    // A closing empty name is added unless the list already ends with one. An empty name at the
    // front is kept, since position decides the number: in the last case "Enemy" is 20001.
    const Case cases[] = {
        {{}, {""}},
        {{"Enemy"}, {"Enemy", ""}},
        {{"Enemy", ""}, {"Enemy", ""}},
        {{"", "Enemy"}, {"", "Enemy", ""}},
    };
    for (const Case& c : cases)
    {
        ProjectSettings settings;
        settings.tags = c.read;
        Read(settings);
        ProjectSettings expected;
        expected.tags = c.written;
        for (uint32_t i = 0; i < 32; ++i)
            expected.layers[i] = LayerToName(i).c_str();
        expected.sortingLayers = {{"Default", 0, 0}};
        EXPECT_EQ(Written(), expected.Stream()) << c.read.size();
    }
}

TEST_F(TagManagerTest, ClashesWithBuiltInsKeepTheBuiltInsAndAreLogged)
{
    ConsoleCapture log;
    ProjectSettings settings;
    settings.tags = {"Player"};
    settings.layers[8] = "Water";
    Read(settings);

    // The two directions are kept apart. The name "Player" stays with its first number 6, while
    // 20000 still gets its name, so after a clash 20000 leads to "Player" but "Player" leads to 6.
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(TagToString(20000), "Player");
    EXPECT_EQ(ConsoleCapture::Count("Default GameObject Tag: Player already registered"), 1u);

    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(LayerToName(8), "Water");
    EXPECT_EQ(ConsoleCapture::Count("Default GameObject BitMask: Water already registered"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("for name"), 0u);
}

TEST_F(TagManagerTest, SecondRegistrationOfANumberOrLayerKeepsTheFirst)
{
    RegisterDefaultTagsAndLayers();
    ConsoleCapture log;
    // The reverse clash: the names are new, but tag number 6 and layer 0 are taken. The new names
    // lead to the old numbers, while the numbers keep their old names.
    RegisterTag(6, "Hero");
    RegisterLayer(0, "Ground");
    EXPECT_EQ(TagToString(6), "Player");
    EXPECT_EQ(StringToTag("Hero"), 6);
    EXPECT_EQ(LayerToName(0), "Default");
    EXPECT_EQ(NameToLayer("Ground"), 0);
    EXPECT_EQ(ConsoleCapture::Count("Default GameObject Tag for name: Hero already registered"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("Default GameObject BitMask for name: Ground already registered"), 1u);

    // The first empty name wins silently.
    RegisterTag(20000, "");
    RegisterTag(20001, "");
    EXPECT_EQ(StringToTag(""), 20000);
    // The colon straight after "Tag" limits the count to name clashes, so the earlier "Tag for
    // name: Hero" entry does not match.
    EXPECT_EQ(ConsoleCapture::Count("Default GameObject Tag: "), 0u);
}

TEST_F(TagManagerTest, ReadingAgainStartsFromTheBuiltIns)
{
    ProjectSettings first;
    first.tags = {"Enemy", "Boss"};
    first.layers[9] = "Cars";
    Read(first);
    ProjectSettings second;
    second.tags = {"Pickup"};
    Read(second);

    // "Pickup" takes over 20000 from "Enemy", and 20001 has no name again because the second list
    // is shorter.
    EXPECT_EQ(StringToTag("Enemy"), -1);
    EXPECT_EQ(StringToTag("Boss"), -1);
    EXPECT_EQ(StringToTag("Pickup"), 20000);
    EXPECT_EQ(TagToString(20001), "");
    EXPECT_EQ(NameToLayer("Cars"), -1);
    EXPECT_EQ(LayerToName(9), "");
}

TEST_F(TagManagerTest, SortingLayerValuesAreRelativeToTheDefaultLayer)
{
    ProjectSettings settings;
    // A value is the layer's index minus the index of "Default". The default is at 1 here, so
    // "Back" at 0 gives -1 and "Front" at 2 gives 1.
    settings.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}};
    Read(settings);
    TagManager* tags = GetTagManagerPtr();
    ASSERT_EQ(tags, manager);
    EXPECT_EQ(tags->GetDefaultSortingLayer(), 1);

    struct UniqueCase {
        uint32_t uniqueID;
        int value;
    };
    for (UniqueCase c : {UniqueCase{11, -1}, UniqueCase{12, 1}, UniqueCase{0, 0}, UniqueCase{99, 0}})
        EXPECT_EQ(tags->SortingLayerIndexFromUniqueID(c.uniqueID), c.value) << c.uniqueID;

    struct ValueCase {
        int value;
        uint32_t userID;
    };
    // Values that lead outside the three layers give user ID 0. INT32_MAX plus the default index 1
    // does not fit in an int, so the extremes are tried as well.
    for (ValueCase c : {ValueCase{-1, 5}, ValueCase{0, 0}, ValueCase{1, 7}, ValueCase{2, 0}, ValueCase{-2, 0},
                        ValueCase{INT32_MAX, 0}, ValueCase{INT32_MIN, 0}})
        EXPECT_EQ(tags->GetSortingLayerUserIDFromValue(c.value), c.userID) << c.value;

    // Written back as read.
    Bytes written = Written();
    const Bytes stream = settings.Stream();
    // The last 64 bytes are the empty name of layer 31 (4), the sorting layer count (4) and the
    // entries "Back" (16), "Default" (20) and "Front" (20). The bytes before them differ, because
    // built-in layer names and a closing empty tag are added.
    ASSERT_GE(written.size(), 64u);
    EXPECT_TRUE(std::equal(stream.end() - 64, stream.end(), written.end() - 64));
}

TEST_F(TagManagerTest, MissingDefaultSortingLayerIsInsertedFirst)
{
    ProjectSettings settings;
    settings.sortingLayers = {{"Back", 5, 11}, {"Front", 7, 12}};
    Read(settings);
    const TagManager::SortingLayerList& layers = manager->GetSortingLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].name, "Default");
    EXPECT_EQ(layers[0].userID, 0u);
    EXPECT_EQ(layers[0].uniqueID, 0u);
    EXPECT_EQ(layers[1].name, "Back");
    EXPECT_EQ(manager->GetDefaultSortingLayer(), 0);
    // The inserted entry moves "Front" from index 1 to 2; with the default at 0, its value is 2.
    EXPECT_EQ(manager->SortingLayerIndexFromUniqueID(12), 2);

    // The defaults give the manager the single default layer.
    RegisterDefaultTagsAndLayers();
    ASSERT_EQ(manager->GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager->GetSortingLayers()[0].name, "Default");
}

TEST_F(TagManagerTest, TagsBeyondTheNumberingAreRefusedWithAnError)
{
    ConsoleCapture log;
    ProjectSettings settings;
    // Numbers 20000 to 30000 give 10001 places: T0 to T10000 fit, T10001 and T10002 do not.
    for (int i = 0; i < 10003; ++i)
        settings.tags.push_back("T" + std::to_string(i));
    Read(settings);

    EXPECT_EQ(StringToTag("T10000"), 30000);
    EXPECT_EQ(StringToTag("T10001"), -1);
    EXPECT_EQ(StringToTag("T10002"), -1);
    EXPECT_EQ(TagToString(30001), "");
    EXPECT_EQ(ConsoleCapture::Count("Too many tags: 2 tags do not fit after tag 30000 and are ignored."), 1u);

    // What is written is exactly what was registered, and reads back without loss.
    ProjectSettings expected;
    expected.tags.assign(settings.tags.begin(), settings.tags.begin() + 10001);
    expected.tags.push_back("");
    for (uint32_t i = 0; i < 32; ++i)
        expected.layers[i] = LayerToName(i).c_str();
    expected.sortingLayers = {{"Default", 0, 0}};
    const Bytes bytes = Written();
    EXPECT_EQ(bytes, expected.Stream());
    ReadObjectFromBytes(*manager, bytes, 0);
    EXPECT_EQ(StringToTag("T10000"), 30000);
    // The terminating empty name past the end is no loss: nothing more is reported.
    EXPECT_EQ(ConsoleCapture::Count("Too many tags"), 1u);
}

TEST_F(TagManagerTest, DeclaresItsLayoutToTheTypeTree)
{
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    const std::string flat = Flatten(tree);
    EXPECT_EQ(tree.m_Type, "TagManager");
    // Flags in hex; 0x4000 marks alignment after a node, 0x8000 a node with an aligned descendant.
    const std::string tags =
        " tags vector 8800\n"
        "  Array Array 8800\n"
        "   size int 800\n"
        "   data string 8800\n"
        "    Array Array 4801\n"
        "     size int 801\n"
        "     data char 801\n"
        " Builtin Layer 0 string 8010\n";
    // The text runs on into layer 0, so a match also shows that the layers follow the tags
    // directly. Layers 0 and 7 carry the bit 0x10; 8 and 31 do not.
    EXPECT_NE(flat.find(tags), std::string::npos) << flat;
    EXPECT_NE(flat.find(" Builtin Layer 7 string 8010\n"), std::string::npos) << flat;
    EXPECT_NE(flat.find(" User Layer 8 string 8000\n"), std::string::npos) << flat;
    const std::string sorting =
        " User Layer 31 string 8000\n"
        "  Array Array 4001\n"
        "   size int 1\n"
        "   data char 1\n"
        " m_SortingLayers vector 8000\n"
        "  Array Array 8000\n"
        "   size int 0\n"
        "   data SortingLayerEntry 8000\n"
        "    name string 8000\n"
        "     Array Array 4001\n"
        "      size int 1\n"
        "      data char 1\n"
        "    userID unsigned int 0\n"
        "    uniqueID unsigned int 4000\n";
    // The sorting layers must end the layout, so the tail is compared. The size test comes first
    // because the unsigned subtraction would wrap around on a shorter text.
    EXPECT_TRUE(flat.size() >= sorting.size() && flat.compare(flat.size() - sorting.size(), sorting.size(), sorting) == 0)
        << flat;
    // One newline per node: the root, 7 for the tags, 4 for each of the 32 layer strings and 10
    // for the sorting layers, 146 together.
    EXPECT_EQ(std::count(flat.begin(), flat.end(), '\n'), 1 + 7 + 32 * 4 + 10);
    EXPECT_EQ(manager->GetClassID(), 78);
    EXPECT_STREQ(Object::GetClassNameByID(78), "TagManager");
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::TagManager, ClassIDs::GlobalGameManager));
    EXPECT_TRUE(manager->SkipInGarbageScan());
}

// A plain TEST, because the fixture would start the runtime before the first lookup.
TEST(TagTables, AreEmptyOutsideTheRuntime)
{
    // Before the runtime set-up and after its clean-up nothing is registered.
    EXPECT_EQ(StringToTag("Player"), -1);
    StartObjectRuntime();
    RegisterDefaultTagsAndLayers();
    EXPECT_EQ(StringToTag("Player"), 6);
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(StringToTag("Player"), -1);
    EXPECT_EQ(TagToString(6), "");
    EXPECT_EQ(NameToLayer("Default"), -1);
    EXPECT_EQ(LayerToName(0), "");
}
