// The controller's file form around its compiled constant: the field order
// and type tree, the table of strings, the clip list, the reference remap and
// damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/animation/AssetFileTestSupport.h"

namespace AnimatorControllerTransferTests {

using asset_file_test::Bytes;
using asset_file_test::FieldNames;
using asset_file_test::Written;

// Where the text starts in the bytes; npos when it is not there.
size_t Find(const Bytes& bytes, const std::string& text)
{
    // std::search returns end() when the text is absent, which is mapped to npos here. A caller
    // that uses the result as an offset has to check for npos first.
    const auto found = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return found == bytes.end() ? std::string::npos : static_cast<size_t>(found - bytes.begin());
}

// Overwrites four bytes in place, in the machine's own byte order, so every later field keeps its
// offset. The four bytes at offset must lie within the data.
void PutWord(Bytes& bytes, size_t offset, uint32_t word) { std::memcpy(bytes.data() + offset, &word, 4); }

// The name "ctrl" takes 8 bytes, "m_ControllerSize" 4: the constant's first
// count, that of "m_LayerArray", follows.
constexpr size_t kLayerCountOffset = 12;

// Returns every id offered plus 1000.
class ShiftingFunctor : public GenerateIDFunctor {
public:
    // The id is recorded before it is shifted, so a test can check both which references were
    // visited, in order, and what was stored back. For 41 it records 41 and returns 1041.
    InstanceID GenerateInstanceID(InstanceID id, int32_t) override
    {
        seen.push_back(id);
        return id + 1000;
    }
    std::vector<InstanceID> seen;
};

// The tests patch bytes at fixed offsets, and those offsets hold only for the name "ctrl": 4 bytes
// of length and 4 of text put "m_ControllerSize" at 8 and the constant at 12. A name of another
// length would move both.
class AnimatorControllerTransferTest
    : public asset_file_test::AssetFileTest<AnimatorController, ClassIDs::AnimatorController> {
protected:
    AnimatorController* Make() { return MakeAsset("ctrl"); }
    // "ctrl" with strings 7 "Walk" and 3 "Idle" and the clips 41, 42.
    AnimatorController* MakeFilled()
    {
        AnimatorController* controller = Make();
        // The ids are given in descending order so that a test can see the write sort them. No
        // clip objects are made for 41 and 42 below; the tests that use them compare ids only.
        controller->GetTableOfStrings() = {{7, "Walk"}, {3, "Idle"}};
        controller->GetClipList() = {PPtr<AnimationClip>(InstanceID{41}), PPtr<AnimationClip>(InstanceID{42})};
        return controller;
    }
    AnimatorController* Read(const Bytes& bytes) { return ReadAsset(bytes, 0, "ctrl"); }
};

// Follows a controller from the builder through a file on disk and back, then awakes it. The bytes
// written before and after are compared, so a field lost or changed on the way shows up even if it
// has no getter.
TEST_F(AnimatorControllerTransferTest, ADataBuilderControllerLoadsFromItsFileWithItsClipsBound)
{
    // Both values outlive the inner scope that holds the builder, so the loaded controller can be
    // compared with them once the builder is gone.
    Bytes before;
    uint32_t size = 0;
    {
        DataBuilder builder(folder.Path());
        AnimationClip* walk = AddAnimationClip(builder, "anim", "walk", EveryKindClipDescription(false));
        AnimationClip* run = AddAnimationClip(builder, "anim", "run", EveryKindClipDescription(true));
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(run, nullptr);
        // Each clip is passed twice on purpose: the user count at the end of the test depends on
        // the duplicates.
        AnimatorController* controller =
            AddAnimatorController(builder, "anim", "ctrl", EveryPartControllerDescription({walk, run, walk, run}));
        ASSERT_NE(controller, nullptr);
        before = Written(*controller);
        size = controller->GetControllerSize();
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager& files = LoadFolderFile("anim");
    // Local ids follow the order in which the objects were added to "anim": walk is 1, run is 2
    // and the controller is 3. Adding another object before the controller would shift its id.
    auto* walk = PPtr<AnimationClip>::Resolve(files.InstanceIDForPathAndLocalID("anim", 1));
    auto* loaded = PPtr<AnimatorController>::Resolve(files.InstanceIDForPathAndLocalID("anim", 3));
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetControllerSize(), size);
    EXPECT_EQ(loaded->StringFromID(ControllerNameId("Speed")), "Speed");

    // Everything but the clip references, which are instance ids in memory.
    const Bytes after = Written(*loaded);
    // The clip list is the last field: a 4 byte count, then 8 bytes for each reference. Two clips,
    // for example, would take 4 + 8 * 2 = 20 bytes. Cutting that tail off both sides leaves the
    // part that must match exactly.
    const size_t clipBytes = 4 + 8 * loaded->GetAnimationClips().size();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Bytes(after.begin(), after.end() - static_cast<ptrdiff_t>(clipBytes)),
              Bytes(before.begin(), before.end() - static_cast<ptrdiff_t>(clipBytes)));
    // Here the whole data can be compared, clip list included, because both writes hold the same
    // instance ids.
    EXPECT_EQ(Written(*Read(after)), after);

    // The bindings exist only after the awake, so this has to come before they are asked for.
    loaded->OnAwake(0);
    const AnimationSetBindings* bindings = loaded->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->m_AnimationSet->m_ClipCount, loaded->GetAnimationClips().size());
    EXPECT_EQ(bindings->m_AnimationSet->m_ClipArray[0].m_Clip, walk->GetRuntimeClip());
    // A clip that the list names twice gets two links from the controller, one for each entry, and
    // both are counted as users.
    EXPECT_EQ(walk->GetUsers().Count(), 2) << "listed twice";
}

TEST_F(AnimatorControllerTransferTest, AWrittenControllerReadsBackAndWritesTheSameBytes)
{
    AnimatorController* source = MakeFilled();
    const Bytes bytes = Written(*source);
    ASSERT_NE(source->GetControllerConstant(), nullptr) << "the write gives it an empty constant, kept";
    EXPECT_LT(Find(bytes, "Idle"), Find(bytes, "Walk")) << "the table is written in ascending id order";
    // Strings and lists are padded, so the end of the data falls on a 4 byte boundary.
    EXPECT_EQ(bytes.size() % 4, 0u);

    AnimatorController* back = Read(bytes);
    ASSERT_NE(back->GetControllerConstant(), nullptr);
    EXPECT_EQ(back->GetControllerConstant()->m_LayerCount, 0u);
    EXPECT_EQ(back->StringFromID(3), "Idle");
    EXPECT_EQ(back->StringFromID(7), "Walk");
    EXPECT_EQ(back->GetAnimationClips(), (std::vector<InstanceID>{41, 42}));
    EXPECT_EQ(Written(*back), bytes);
    EXPECT_EQ(back->GetAnimationSetBindings(), nullptr) << "no bindings before the awake";
}

// Makes a duplicate id by patching the written bytes, so it is the read that has to settle it: the
// first string stays and the later one is dropped.
TEST_F(AnimatorControllerTransferTest, AnIdStoredTwiceKeepsItsFirstString)
{
    AnimatorController* source = Make();
    source->GetTableOfStrings() = {{3, "first"}, {5, "second"}};
    Bytes bytes = Written(*source);
    const size_t text = Find(bytes, "first");
    ASSERT_NE(text, std::string::npos);
    // An entry is stored as its id, the string length and then the characters, so the id lies 8
    // bytes before the text. This changes the 3 of "first" to 5, the id "second" already has. No
    // entry with id 3 is left, which is why looking it up gives an empty string.
    PutWord(bytes, text - 8, 5);
    AnimatorController* back = Read(bytes);
    EXPECT_EQ(back->GetTableOfStrings().size(), 1u);
    EXPECT_EQ(back->StringFromID(5), "first");
    EXPECT_EQ(back->StringFromID(3), "");
}

TEST_F(AnimatorControllerTransferTest, TheTypeTreeNamesTheVersionAndTheFieldsInOrder)
{
    TypeTree tree;
    BuildTypeTree(*Make(), tree, kSerializedFileData);
    EXPECT_EQ(tree.m_Type, "AnimatorController");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FieldNames(tree), (std::vector<std::string>{"m_Name", "m_ControllerSize", "m_Controller", "m_TOS",
                                               "m_AnimationClips"}));
    struct Node {
        const char* path;
        const char* type;
    };
    const Node nodes[] = {
        {"m_ControllerSize", "unsigned int"},
        {"m_Controller", "ControllerConstant"},
        {"m_TOS", "map"},
        {"m_TOS.Array.data", "pair"},
        {"m_TOS.Array.data.first", "unsigned int"},
        {"m_TOS.Array.data.second", "string"},
        {"m_AnimationClips.Array.data", "PPtr<AnimationClip>"},
    };
    for (const Node& node : nodes) {
        const TypeTree* found = FindTypeTreeChild(tree, node.path);
        // The assertion leaves the test at once, so the next line never reads through a null node.
        ASSERT_NE(found, nullptr) << node.path;
        EXPECT_EQ(found->m_Type, node.type) << node.path;
    }
    EXPECT_NE(FindTypeTreeChild(tree, "m_AnimationClips")->m_MetaFlag & kMetaAlignAfter, 0);
    // The flag sits on the string's character array, so padding follows each string and the next
    // id starts on a 4 byte boundary: "first" takes 5 bytes of text and 3 of padding.
    EXPECT_NE(FindTypeTreeChild(tree, "m_TOS.Array.data.second.Array")->m_MetaFlag & kMetaAlignAfter, 0);
}

TEST_F(AnimatorControllerTransferTest, TheRemapVisitsTheClipsAndStoresTheResults)
{
    AnimatorController* controller = MakeFilled();
    ShiftingFunctor functor;
    ReferenceRemapTransfer remap(0, true);
    // The functor has to be set before the transfer, since it supplies the new ids. It lives on
    // the stack and outlasts the call.
    remap.SetGenerateIDFunctor(&functor);
    controller->TransferReferences(remap);
    // Only the two clips are offered, in list order.
    EXPECT_EQ(functor.seen, (std::vector<InstanceID>{41, 42}));
    EXPECT_EQ(controller->GetAnimationClips(), (std::vector<InstanceID>{1041, 1042}));
}

// A refused constant takes the strings and the clip list with it, although only one part of the
// data was bad. Awaking such a controller must neither build bindings nor link it to a clip.
TEST_F(AnimatorControllerTransferTest, ARefusedConstantLeavesAControllerNothingPlaysWithOneErrorNamingIt)
{
    Bytes damagedCount = Written(*MakeFilled());
    PutWord(damagedCount, kLayerCountOffset, 0x7FFFFFFF);
    // The states play six clips; the list holds two.
    AnimatorController* shortList = Make();
    ASSERT_TRUE(DescribeAnimatorController(*shortList, EveryPartControllerDescription({})));
    ASSERT_EQ(shortList->GetAnimationClips().size(), 6u);
    // Only the list is cut. The constant still refers to clips past the second entry, and the read
    // has to notice this by checking one field against another.
    shortList->GetClipList().resize(2);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {{"a layer count past the data", damagedCount},
                          {"a leaf past the clip list", Written(*shortList)}};
    for (const Case& c : cases) {
        // A recorder for each case keeps the count of one error separate from the case before.
        LogRecorder log;
        AnimatorController* back = Read(c.bytes);
        ASSERT_EQ(LogRecorder::Entries().size(), 1u) << c.what;
        EXPECT_NE(LogRecorder::Entries()[0].message.find("Animator controller 'ctrl'"), std::string::npos)
            << LogRecorder::Entries()[0].message;
        EXPECT_EQ(back->GetControllerConstant(), nullptr) << c.what;
        EXPECT_TRUE(back->GetTableOfStrings().empty()) << c.what;
        EXPECT_TRUE(back->GetAnimationClips().empty()) << c.what;
        back->OnAwake(0);
        EXPECT_EQ(back->GetAnimationSetBindings(), nullptr) << c.what;
        EXPECT_EQ(back->GetDependencies().Count(), 0) << c.what;
    }
}

TEST_F(AnimatorControllerTransferTest, EveryTruncationAndAnOversizedStoredSizeReadSafely)
{
    const Bytes bytes = Written(*MakeFilled());
    // Runs through every length from 0 up to one byte short of the whole. Nothing is asserted
    // about the results: the awake, the bindings and the write are called so that whatever a
    // partial read leaves behind is put to use.
    for (size_t length = 0; length < bytes.size(); ++length) {
        LogRecorder log;
        AnimatorController* back = Read(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
        back->OnAwake(0);
        back->GetAnimationSetBindings();
        Written(*back);
    }
    Bytes oversized = bytes;
    // Offset 8 is "m_ControllerSize", right after the 8 bytes of the name. The constant behind it
    // is intact, so it still reads, and the stored size is kept as it was found.
    PutWord(oversized, 8, 0xFFFFFFF0u);
    AnimatorController* back = Read(oversized);
    ASSERT_NE(back->GetControllerConstant(), nullptr) << "a damaged size reserves no more than the data can need";
    EXPECT_EQ(back->GetControllerSize(), 0xFFFFFFF0u);
}

}  // namespace AnimatorControllerTransferTests
