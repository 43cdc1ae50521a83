// The avatar's file form: the empty constant a fresh avatar writes, data
// builder avatars through a file, the table of strings, the type tree and
// damaged data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Tools/DataBuilder/AvatarBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/animation/AssetFileTestSupport.h"
#include "tests/persistence/TypeTreeConversionCheck.h"

using namespace gaitwork;

namespace AvatarFileTests {

using asset_file_test::Bytes;
using asset_file_test::FieldNames;
using asset_file_test::Inside;
using asset_file_test::WordAt;
using asset_file_test::Written;

// The constant is 160 words of 4 bytes, the number EmptyConstant lists. A field added to the
// layout changes this size and that list together.
constexpr size_t kEmptyConstantBytes = 640;

// Overwrites four bytes in place, so the stream keeps its length and the later fields keep their
// offsets. The caller must give an offset with four bytes behind it, since nothing is checked
// here.
void PutWord(Bytes& bytes, size_t offset, uint32_t word) { std::memcpy(bytes.data() + offset, &word, 4); }

// The words of the empty constant, each with whether it is a mass (compared
// within a rounding step: the masses are divided by a float sum).
struct ExpectedWord {
    // The raw bits as they stand in the stream. Integers and floats share this form, so -1 is
    // 0xFFFFFFFF and 1.0f is its bit pattern.
    uint32_t word;
    bool mass;
};

// Collects the expected stream word by word, in the order the writer emits it. The helpers append
// only, so their call order is the layout.
class EmptyConstantWords {
public:
    std::vector<ExpectedWord> words;
    void Word(uint32_t word, bool mass = false) { words.push_back({word, mass}); }
    // Goes through the bits instead of converting the number, so an unmarked float must match
    // exactly, down to the sign of a zero.
    void Float(float value, bool mass = false)
    {
        uint32_t word = 0;
        std::memcpy(&word, &value, 4);
        Word(word, mass);
    }
    void Zeros(int count)
    {
        for (int i = 0; i < count; ++i)
            Word(0);
    }
    // A count followed by that many equal entries: Table(15, -1) appends 16 words, 15 first and
    // then fifteen times 0xFFFFFFFF.
    void Table(int count, int32_t value)
    {
        Word(static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i)
            Word(static_cast<uint32_t>(value));
    }
    // Twelve floats: four zeros, the unit quaternion (0, 0, 0, 1) and four ones for the scale.
    void Identity()
    {
        for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            Float(value);
    }
};

// As the avatar constant's layout lists it: empty skeleton, poses and name
// ids; a default human; empty maps; no root motion bone; an identity
// transform; an empty root motion skeleton, pose and map.
std::vector<ExpectedWord> EmptyConstant()
{
    // These add up to 82.5, the divisor used below, so the written masses are shares of 1. The
    // first is 12 / 82.5, about 0.1455.
    const float masses[24] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                              0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};
    EmptyConstantWords expected;
    // Each term of these sums stands for one empty record or array, which leaves nothing but its
    // zero count words in the stream.
    expected.Zeros(3 + 1 + 1 + 1);
    expected.Identity();
    expected.Zeros(3 + 1);
    expected.Table(15, -1);
    expected.Table(15, -1);
    expected.Zeros(2);
    expected.Table(24, -1);
    expected.Word(24);
    for (float mass : masses)
        expected.Float(mass / 82.5f, true);
    expected.Table(24, -1);
    for (float value : {1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0.0f})
        expected.Float(value);
    expected.Word(0);  // two false flags and their padding
    expected.Zeros(2);
    expected.Word(0xFFFFFFFFu);
    expected.Identity();
    expected.Zeros(3 + 1 + 1);
    return expected.words;
}

// Adds the avatar's own loading steps to the shared asset fixture. Reading and writing go through
// the base, so the tests work on plain byte vectors.
class AvatarFileTest : public asset_file_test::AssetFileTest<Avatar, ClassIDs::Avatar> {
protected:
    Avatar* MakeAvatar(const char* name = "") { return MakeAsset(name); }
    // Read, checked and awakened as loading does.
    Avatar* Read(const Bytes& bytes, const char* name = "")
    {
        // The check comes before the awake call. A test that expects a repaired index map relies
        // on the check having run by the time Read returns.
        Avatar* avatar = ReadAsset(bytes, 0, name);
        avatar->CheckConsistency();
        avatar->OnAwake(0);
        return avatar;
    }
    Avatar* Described(const AvatarDescription& description, const char* name = "")
    {
        Avatar* avatar = MakeAvatar(name);
        // EXPECT instead of ASSERT, because a fatal gtest assertion needs a function returning
        // void and this one returns the avatar.
        EXPECT_TRUE(DescribeAvatar(*avatar, description));
        return avatar;
    }
};

// A new avatar has no constant, so writing has to make one. The test compares that output with the
// hand-made word list, then shows that a second write and a read followed by a write give the same
// bytes.
TEST_F(AvatarFileTest, AnAvatarNeverReadWritesTheEmptyConstant)
{
    Avatar* avatar = MakeAvatar();
    const Bytes bytes = Written(*avatar);
    // "m_Name" (empty), "m_AvatarSize", the constant, an empty "m_TOS".
    ASSERT_EQ(bytes.size(), 4 + 4 + kEmptyConstantBytes + 4);
    // The size field stays 0 although 640 bytes of constant follow it. Offset 4 lies just behind
    // the length word of the empty name.
    EXPECT_EQ(WordAt(bytes, 4), 0u);
    EXPECT_EQ(WordAt(bytes, bytes.size() - 4), 0u);
    const std::vector<ExpectedWord> expected = EmptyConstant();
    // Guards the loop below: a list of another length would read past the stream or leave its end
    // uncompared.
    ASSERT_EQ(expected.size() * 4, kEmptyConstantBytes);
    float massSum = 0.0f;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The first 8 bytes are the name's length and the size, so word i of the constant starts
        // at 8 + 4 * i.
        const uint32_t actual = WordAt(bytes, 8 + 4 * i);
        // Words that are no mass must agree bit for bit. Masses are turned back into floats, since
        // the last bit may depend on the order of summing.
        if (!expected[i].mass) {
            EXPECT_EQ(actual, expected[i].word) << "word " << i;
            continue;
        }
        float value = 0.0f;
        float wanted = 0.0f;
        std::memcpy(&value, &actual, 4);
        std::memcpy(&wanted, &expected[i].word, 4);
        EXPECT_NEAR(value, wanted, 1e-6f) << "word " << i;
        massSum += value;
    }
    // The single masses are already checked. Their sum shows in addition that they form a whole,
    // with a wider tolerance for 24 rounded terms.
    EXPECT_NEAR(massSum, 1.0f, 1e-5f);

    // The written constant is the avatar's now, every record present.
    const AvatarConstant* constant = avatar->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_FALSE(constant->m_Human.IsNull());
    EXPECT_FALSE(constant->m_Human->m_LeftHand.IsNull());
    EXPECT_FALSE(constant->m_RootMotionSkeletonPose.IsNull());
    EXPECT_FALSE(avatar->IsHuman());
    EXPECT_EQ(Written(*avatar), bytes) << "a second write is the same";

    // Read back, the default human is kept and is not a human.
    Avatar* read = Read(bytes);
    ASSERT_NE(read->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(read->GetAvatarConstant()->m_Human.IsNull());
    EXPECT_FALSE(read->IsHuman());
    EXPECT_EQ(Written(*read), bytes);
}

// The bytes of each avatar are taken before the file is written and compared after loading, so a
// field changed anywhere along the file path shows up. The three descriptions cover a human, a
// generic avatar and an empty one.
TEST_F(AvatarFileTest, DataBuilderAvatarsGoThroughAFileByteForByteInOneBlock)
{
    const AvatarDescription descriptions[] = {HumanoidAvatarDescription(), GenericAvatarDescription(),
                                              AvatarDescription{}};
    std::vector<Bytes> before;
    {
        // The inner scope ends the builder before the folder's file is loaded. Only the byte
        // copies in "before" outlive it.
        DataBuilder builder(folder.Path());
        for (size_t i = 0; i < std::size(descriptions); ++i) {
            Avatar* avatar = AddAvatar(builder, "avatars", ("avatar" + std::to_string(i)).c_str(), descriptions[i]);
            ASSERT_NE(avatar, nullptr);
            before.push_back(Written(*avatar));
        }
        std::string error;
        ASSERT_TRUE(builder.WriteAll(error)) << error;
    }
    PathNamePersistentManager& manager = LoadFolderFile("avatars");
    std::vector<Avatar*> avatars;
    for (size_t i = 0; i < std::size(descriptions); ++i) {
        // Local ids in the file start at 1 and follow the order of adding, so description i is
        // found under i + 1.
        avatars.push_back(
            PPtr<Avatar>::Resolve(manager.InstanceIDForPathAndLocalID("avatars", static_cast<int32_t>(i + 1))));
        ASSERT_NE(avatars.back(), nullptr) << i;
        EXPECT_EQ(Written(*avatars.back()), before[i]) << i;
    }
    EXPECT_TRUE(avatars[0]->IsHuman());
    EXPECT_FALSE(avatars[1]->IsHuman());
    EXPECT_EQ(avatars[1]->GetAvatarConstant()->m_RootMotionBoneIndex, 1);
    // The text is looked up by the hash of the whole path, whose 15 characters are "Body", the
    // slash and "FrontWheel".
    EXPECT_STREQ(avatars[1]->IdToString(ComputeCrc32("Body/FrontWheel", 15)), "Body/FrontWheel");

    // The humanoid's constant and what it points to lie in the reserved block.
    const AvatarConstant* constant = avatars[0]->GetAvatarConstant();
    // For a loaded avatar the size is that of the block starting at the constant. It must exceed
    // the struct itself, because the records it points to share the block.
    const size_t size = avatars[0]->GetAvatarSize();
    ASSERT_GT(size, sizeof(AvatarConstant));
    // Tests a whole range instead of a single address, so an array that starts in the block and
    // runs over its end fails too.
    const auto inside = [&](const void* pointer, size_t bytes) { return Inside(pointer, bytes, constant, size); };
    const Skeleton& humanSkeleton = *constant->m_Human->m_Skeleton;
    EXPECT_TRUE(inside(constant->m_Human.Get(), sizeof(Human)));
    EXPECT_TRUE(inside(humanSkeleton.m_ID.Get(), 4 * humanSkeleton.m_Count));
    EXPECT_TRUE(inside(constant->m_RootMotionSkeletonPose.Get(), sizeof(SkeletonPose)));
    // The reverse map has one 4-byte entry for each of the 20 avatar skeleton nodes.
    EXPECT_TRUE(inside(constant->m_HumanSkeletonReverseIndexArray.Get(), 4 * 20));
}

// The ids go in as 7, 3 and must come out as 3, 7. The second half then gives both entries the
// same id in the stream, which the map itself could never hold.
TEST_F(AvatarFileTest, TheTableOfStringsIsWrittenByIdAndARepeatedIdKeepsItsFirstText)
{
    Avatar* avatar = MakeAvatar();
    avatar->GetTOS().emplace(7, "seven");
    avatar->GetTOS().emplace(3, "three");
    Bytes bytes = Written(*avatar);
    // count, then (id, length, text padded to 4) per entry.
    const size_t table = bytes.size() - 4 - 2 * 16;
    // An entry takes 16 bytes: id, length 5 and the text filled up to 8. The count is at table,
    // the first id at +4, its length at +8, its text from +12 to +16, and the second id at +20.
    EXPECT_EQ(WordAt(bytes, table), 2u);
    EXPECT_EQ(WordAt(bytes, table + 4), 3u);
    EXPECT_EQ(WordAt(bytes, table + 8), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[table + 12]), 5), "three");
    EXPECT_EQ(WordAt(bytes, table + 20), 7u);
    EXPECT_EQ(bytes[table + 17], 0) << "padding after the text";

    // Turns the id 7 into a second 3. "three" comes first in the stream and stays, while "seven"
    // is dropped.
    PutWord(bytes, table + 20, 3);
    Avatar* read = Read(bytes);
    ASSERT_EQ(read->GetTOS().size(), 1u);
    EXPECT_STREQ(read->IdToString(3), "three");
}

// Checks the names and types a reader of the file would see, then uses the tree as a description
// of real bytes. A humanoid is taken so that the human's parts hold data.
TEST_F(AvatarFileTest, TheTypeTreeNamesTheFieldsTheVersionAndThePadding)
{
    Avatar* avatar = Described(HumanoidAvatarDescription());
    TypeTree tree;
    BuildTypeTree(*avatar, tree, kSerializedFileData);
    EXPECT_EQ(tree.m_Type, "Avatar");
    EXPECT_EQ(FieldNames(tree), (std::vector<std::string>{"m_Name", "m_AvatarSize", "m_Avatar", "m_TOS"}));
    const TypeTree* constant = FindTypeTreeChild(tree, "m_Avatar");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_Type, "AvatarConstant");
    EXPECT_EQ(constant->m_Version, 3);
    const TypeTree* flag = FindTypeTreeChild(tree, "m_Avatar.m_Human.data.m_HasRightHand");
    ASSERT_NE(flag, nullptr);
    // The flags take less than a word, so the tree has to mark the padding behind them. Without
    // the mark a conversion would read the next field from the padding bytes.
    EXPECT_NE(flag->m_MetaFlag & kMetaAlignAfter, 0);
    const TypeTree* text = FindTypeTreeChild(tree, "m_TOS.Array.data.second");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_Type, "string");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_TOS")->m_Type, "map");
    const TypeTree* bones = FindTypeTreeChild(tree, "m_Avatar.m_Human.data.m_HumanBoneIndex");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->m_Type, "staticvector");

    // The tree describes the stream exactly: data converts through it unchanged.
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*avatar, data, kSerializedFileData);
    // With the same tree on both sides the output must equal the input. A field left out of the
    // tree or listed in another order would shift the bytes after it.
    ExpectConvertsUnchanged(tree, tree, data);
}

TEST_F(AvatarFileTest, AHumanStoredWithoutItsIndexMapIsReadAndRepairedByTheCheck)
{
    Avatar* source = Described(HumanoidAvatarDescription());
    // Only the count is cleared, so the stream carries an empty map while the human and its
    // skeleton stay complete.
    source->GetAvatarConstant()->m_HumanSkeletonIndexCount = 0;
    LogRecorder log;
    Avatar* read = Read(Written(*source));
    // The repair counts as normal loading and logs nothing.
    EXPECT_TRUE(log.Entries().empty());
    ASSERT_TRUE(read->IsHuman());
    const AvatarConstant& constant = *read->GetAvatarConstant();
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, 20u);
    for (int32_t node = 0; node < 20; ++node)
        EXPECT_EQ(constant.m_HumanSkeletonIndexArray[node], node) << "the human's skeleton is the avatar's";
}

// Damage the writer passes on and the reader must refuse: each leaves the
// avatar without constant and table, after one error naming the avatar and
// the field.
TEST_F(AvatarFileTest, DamagedConstantsAreRefusedWithOneError)
{
    // The field text must occur in the message, the flag picks the humanoid or the generic source,
    // and the function does the damage. Lambdas without captures convert to the plain function
    // pointer.
    struct Damage {
        const char* field;
        bool human;
        void (*damage)(AvatarConstant&);
    };
    // The humanoid has 20 nodes, so 20 is the first index past the end and 99 and 40 lie further
    // out. -1 stands for no node, hence -7 and -5 are used as bad negatives. Parent 3 for node 1
    // puts a parent after its child, and bone index 1 is out of range for a generic avatar, whose
    // human has no nodes.
    const Damage damages[] = {
        {"m_HumanBoneIndex", true, [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[10] = 99; }},
        {"m_LeftHand", true, [](AvatarConstant& c) { c.m_Human->m_LeftHand->m_HandBoneIndex[4] = 20; }},
        {"m_RightHand", true, [](AvatarConstant& c) { c.m_Human->m_RightHand->m_HandBoneIndex[0] = -7; }},
        {"m_HumanSkeletonIndexArray", true, [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[3] = 40; }},
        {"m_HumanSkeletonReverseIndexArray", true,
         [](AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray[0] = -5; }},
        {"m_RootMotionBoneIndex", false, [](AvatarConstant& c) { c.m_RootMotionBoneIndex = 77; }},
        {"m_ParentId", false, [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[1].m_ParentId = 3; }},
        {"m_HumanBoneIndex", false, [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[0] = 1; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.field);
        Avatar* source = Described(damage.human ? HumanoidAvatarDescription() : GenericAvatarDescription(), "hero");
        // Puts at least one entry in the table, so finding it empty after the read shows that the
        // reader dropped it.
        source->GetTOS().emplace(1, "kept");
        damage.damage(*source->GetAvatarConstant());
        const Bytes bytes = Written(*source);
        // Starts recording after the write, so the single entry expected below can only come from
        // reading.
        LogRecorder log;
        Avatar* read = Read(bytes, "hero");
        EXPECT_EQ(read->GetAvatarConstant(), nullptr);
        EXPECT_FALSE(read->IsHuman());
        EXPECT_TRUE(read->GetTOS().empty());
        // Fatal on purpose, as the next line takes entry 0.
        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string& message = log.Entries()[0].message;
        // A match of rfind from position 0 means the message begins with this text.
        EXPECT_EQ(message.rfind("Avatar 'hero'", 0), 0u) << message;
        EXPECT_NE(message.find(damage.field), std::string::npos) << message;
    }
}

TEST_F(AvatarFileTest, CountsPastTheBytesLeftAndTruncationsAreRefused)
{
    Avatar* source = Described(HumanoidAvatarDescription(), "hero");
    // One entry: count, id, length and text take the last 16 bytes.
    source->GetTOS().clear();
    // "kept" has four characters and needs no padding, so the table ends the stream with exactly 4
    // + 4 + 4 + 4 bytes.
    source->GetTOS().emplace(1, "kept");
    const Bytes bytes = Written(*source);
    // The avatar skeleton's node count follows the name (4 + "hero") and the size.
    const size_t nodeCount = 4 + 4 + 4;
    ASSERT_EQ(WordAt(bytes, nodeCount), 20u);
    // 21 is one more than stored, so the fields after the nodes are read from shifted places.
    // 0x20000000 times 8 and 0x40000000 times 4 are both 2^32 and become 0 in 32-bit arithmetic,
    // so a size computed that way would look harmless.
    for (uint32_t count : {21u, 0x20000000u, 0x40000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        Bytes damaged = bytes;
        PutWord(damaged, nodeCount, count);
        LogRecorder log;
        Avatar* read = Read(damaged, "hero");
        EXPECT_EQ(read->GetAvatarConstant(), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message.rfind("Avatar 'hero' m_AvatarSkeleton: field", 0), 0u)
            << log.Entries()[0].message;
    }
    // A table count past the bytes left.
    Bytes table = bytes;
    // Sixteen bytes before the end lies the table's count. The constant ahead of it is intact and
    // is still given up, because the read as a whole was refused.
    PutWord(table, bytes.size() - 16, 0x10000000u);
    {
        LogRecorder log;
        Avatar* read = Read(table, "hero");
        EXPECT_EQ(read->GetAvatarConstant(), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("Avatar 'hero'"), std::string::npos) << log.Entries()[0].message;
    }
    // Every cut of the stream is reported and never read past its end; only
    // a cut in the table (where the stream's own reader stops) keeps the constant.
    for (size_t length = 0; length < bytes.size(); length += 13) {
        SCOPED_TRACE(length);
        LogRecorder log;
        Avatar* read = Read(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)), "hero");
        // A constant may survive only if the cut leaves all of it, that is, if it falls in the
        // last 16 bytes.
        if (read->GetAvatarConstant() != nullptr)
            EXPECT_GE(length, bytes.size() - 16);
        EXPECT_FALSE(log.Entries().empty());
    }
}

}  // namespace AvatarFileTests
