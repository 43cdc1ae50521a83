// The clip's file form: what the data builder writes and the persistent
// manager reads back, the type tree, the reference remap and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/animation/AssetFileTestSupport.h"
#include "tests/persistence/TypeTreeConversionCheck.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimationClipTransferTests {

using asset_file_test::Bytes;
using asset_file_test::FieldNames;
using asset_file_test::Inside;
using asset_file_test::FloatAt;
using asset_file_test::WordAt;
using asset_file_test::Written;

// A default muscle constant as its own transfer writes it.
Bytes DefaultConstantBytes()
{
    gaitwork::memory::ChainedAllocator arena(4096);
    gaitwork::ClipMuscleConstant constant;
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    // The arena is handed to the transfer before anything is transferred through it.
    gaitwork::SetTransferArena(transfer, &arena);
    transfer.GetCursor().Begin(writer);
    gaitwork::ClipMuscleConstantTransfer view{constant};
    transfer.Transfer(view, "m_MuscleClip");
    // The bytes are copied out after the cursor is completed, since until then the write is not
    // finished.
    transfer.GetCursor().Complete();
    return Bytes(bytes.begin(), bytes.end());
}

class AnimationClipTransferTest
    : public asset_file_test::AssetFileTest<AnimationClip, ClassIDs::AnimationClip> {
protected:
    AnimationClip* MakeClip(const char* name = "c") { return MakeAsset(name); }
    // Loads a clip from raw bytes and awakens it, as a loaded object would be. Without the awake
    // the cached range would still be 0 to 0.
    AnimationClip* Read(const Bytes& bytes, uint32_t options = 0)
    {
        AnimationClip* clip = ReadAsset(bytes, options, "");
        clip->OnAwake(0);
        return clip;
    }
    // Writes the described clips into one file and loads them back, in order.
    std::vector<AnimationClip*> ThroughFile(const std::vector<AnimationClipDescription>& descriptions,
                                            std::vector<Bytes>& writtenBefore)
    {
        {
            // The inner block ends the builder's life before the file is opened for reading.
            DataBuilder builder(folder.Path());
            for (size_t i = 0; i < descriptions.size(); ++i) {
                AnimationClip* clip = AddAnimationClip(builder, "clips", ("clip" + std::to_string(i)).c_str(),
                                                       descriptions[i]);
                // A fatal assertion cannot be used in a function that returns a value, so a
                // failure is recorded here and the null clip is skipped below.
                EXPECT_NE(clip, nullptr);
                if (clip != nullptr)
                    writtenBefore.push_back(Written(*clip));
            }
            std::string error;
            EXPECT_TRUE(builder.WriteAll(error)) << error;
        }
        PathNamePersistentManager& manager = LoadFolderFile("clips");
        std::vector<AnimationClip*> clips;
        // Local ids in the file start at 1 and follow the order in which the clips were added, so
        // description 0 has id 1.
        for (size_t i = 0; i < descriptions.size(); ++i)
            clips.push_back(PPtr<AnimationClip>::Resolve(
                manager.InstanceIDForPathAndLocalID("clips", static_cast<int32_t>(i + 1))));
        return clips;
    }
};

TEST_F(AnimationClipTransferTest, ADefaultClipWritesItsFieldsInOrderAndGainsADefaultMuscleClip)
{
    AnimationClip* clip = MakeClip("c");
    const Bytes bytes = Written(*clip);
    // 76 bytes of plain fields, 1688 bytes of muscle constant and 12 bytes for three empty arrays
    // make 1776.
    ASSERT_EQ(bytes.size(), 1776u);
    ASSERT_NE(clip->GetMuscleClip(), nullptr) << "writing gave it a default constant";
    EXPECT_EQ(WordAt(bytes, 0), 1u);
    // A string is a four-byte length followed by its characters, padded to a multiple of four. The
    // single letter therefore takes eight bytes in all, and the type starts at offset 8.
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), std::string("c\0\0\0", 4));
    EXPECT_EQ(WordAt(bytes, 8), 1u) << "legacy type";
    // The bytes 0 and 1 are the compression flag, off, and the high quality flag, on.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), (Bytes{0, 1, 0, 0})) << "two bools, two padding bytes";
    // Six empty arrays are just their four-byte counts, at offsets 16 to 36, which puts the sample
    // rate at 40.
    for (size_t array = 0; array < 6; ++array)
        EXPECT_EQ(WordAt(bytes, 16 + 4 * array), 0u) << "curve array " << array;
    EXPECT_EQ(FloatAt(bytes, 40), 60.0f);
    EXPECT_EQ(WordAt(bytes, 44), 0u) << "wrap mode";
    for (size_t bound = 0; bound < 6; ++bound)
        EXPECT_EQ(FloatAt(bytes, 48 + 4 * bound), 0.0f);
    // The recorded size is 0 here even though a default constant follows, so a reader cannot take
    // a zero size to mean that the constant is absent.
    EXPECT_EQ(WordAt(bytes, 72), 0u) << "muscle clip size";
    EXPECT_EQ(Bytes(bytes.begin() + 76, bytes.begin() + 1764), DefaultConstantBytes());
    EXPECT_EQ(Bytes(bytes.begin() + 1764, bytes.end()), Bytes(12, 0)) << "bindings, mapping, events";

    // A damaged size reserves no more than the data left can need.
    Bytes oversized = bytes;
    // Placed over the size at offset 72, this claims almost 4 GiB for a clip of 1776 bytes. The
    // clip must still load together with its muscle constant.
    const uint32_t huge = 0xfffffff0u;
    std::memcpy(oversized.data() + 72, &huge, 4);
    EXPECT_NE(Read(oversized)->GetMuscleClip(), nullptr);

    AnimationClip* back = Read(bytes);
    EXPECT_STREQ(back->GetName(), "c");
    ASSERT_NE(back->GetMuscleClip(), nullptr);
    EXPECT_EQ(back->GetMuscleClip()->m_StopTime, 1.0f);
    EXPECT_TRUE(back->GetMuscleClip()->m_KeepOriginalPositionY);
    // Writing the loaded clip again gives the same bytes, so nothing was lost or altered on the
    // way.
    EXPECT_EQ(Written(*back), bytes);
}

TEST_F(AnimationClipTransferTest, StringsPadToFourAndABindingTakesTwentyBytes)
{
    struct Case {
        const char* name;
        size_t typeOffset;
    };
    // The type sits after the length and the padded characters: "abcde" fills 8 bytes, so 4 + 8 =
    // 12, while "abcd" fits in 4 with no padding added, so 4 + 4 = 8.
    for (const Case& c : {Case{"abcde", 12}, Case{"abcd", 8}, Case{"", 4}}) {
        const Bytes bytes = Written(*MakeClip(c.name));
        EXPECT_EQ(WordAt(bytes, c.typeOffset), 1u) << c.name;
    }
    AnimationClip* bound = MakeClip("c");
    // Every field gets a value of its own, so two fields swapped in the written bytes would show
    // up.
    GenericBinding binding;
    binding.path = 7;
    binding.attribute = 9;
    binding.script = PPtr<Object>(InstanceID{42});
    binding.classID = 0x1234;
    binding.customType = 5;
    binding.isPPtrCurve = 1;
    bound->GetBindingConstant().genericBindings.push_back(binding);
    const Bytes bytes = Written(*bound);
    ASSERT_EQ(bytes.size(), 1776u + 20u);
    // The count of 1 comes first, then the path, the attribute, eight bytes for the script
    // reference, the class id with its low byte first, and one byte each for the custom type and
    // the curve flag: 4 + 4 + 8 + 2 + 1 + 1 = 20.
    const Bytes expected = {1, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 5, 1};
    // 1764 is where the binding count starts in a default clip named "c"; the 24 bytes are that
    // count and one binding.
    EXPECT_EQ(Bytes(bytes.begin() + 1764, bytes.begin() + 1764 + 24), expected);
    const GenericBinding read = Read(bytes)->GetBindingConstant().genericBindings.at(0);
    EXPECT_EQ(read.path, 7u);
    EXPECT_EQ(read.attribute, 9u);
    EXPECT_EQ(read.script.GetInstanceID(), 42);
    EXPECT_EQ(read.classID, 0x1234);
    EXPECT_EQ(read.customType, 5);
    EXPECT_EQ(read.isPPtrCurve, 1);
}

TEST_F(AnimationClipTransferTest, ACompressedClipStoresItsRotationsPackedAndReadsThemBack)
{
    AnimationClip* clip = MakeClip("c");
    AnimationClipDescription description;
    // The flag decides which of the two rotation arrays is written. In memory the curves stay in
    // the ordinary list.
    description.compressed = true;
    description.rotationCurves.push_back(
        MakeRotationCurve("Wheel", {{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 1, 0, 0)}}));
    ASSERT_TRUE(DescribeAnimationClip(*clip, description));
    const Bytes bytes = Written(*clip);
    EXPECT_EQ(WordAt(bytes, 16), 0u) << "m_RotationCurves";
    // The plain array is empty and takes just its count at 16, so the count of the packed array is
    // found at 20.
    EXPECT_EQ(WordAt(bytes, 20), 1u) << "m_CompressedRotationCurves";
    AnimationClip* back = Read(bytes);
    ASSERT_EQ(back->GetRotationCurves().size(), 1u);
    const QuaternionCurve& curve = back->GetRotationCurves()[0];
    EXPECT_EQ(curve.path, "Wheel");
    ASSERT_EQ(curve.curve.GetKeyCount(), 2);
    // Packing rounds the components, so the value is compared with a tolerance.
    EXPECT_NEAR(curve.curve.GetKey(1).value.y, 1.0f, 0.002f);
    // Sizes are compared here and not contents, because the rotations have been through the lossy
    // packing once more.
    EXPECT_EQ(Written(*back).size(), bytes.size());
}

TEST_F(AnimationClipTransferTest, EveryKindOfContentGoesThroughAFileByteForByte)
{
    std::vector<Bytes> before;
    const std::vector<AnimationClip*> clips =
        ThroughFile({EveryKindClipDescription(false), EveryKindClipDescription(true), AnimationClipDescription{}},
                    before);
    ASSERT_EQ(clips.size(), 3u);
    ASSERT_NE(clips[2], nullptr);
    // The default clip has no muscle description, so this also shows that the constant gained
    // while writing survives the file.
    EXPECT_EQ(Written(*clips[2]), before[2]) << "a default clip reads back with a default muscle clip";
    EXPECT_NE(clips[2]->GetMuscleClip(), nullptr);
    ASSERT_NE(clips[0], nullptr);
    ASSERT_NE(clips[1], nullptr);
    AnimationClip& clip = *clips[0];
    // The uncompressed clip must match exactly. The compressed one is checked further down by its
    // curve and key counts.
    EXPECT_EQ(Written(clip), before[0]);
    EXPECT_EQ(clip.GetAnimationType(), 2);
    EXPECT_EQ(clip.GetFloatCurves().at(0).attribute, "m_Enabled");
    EXPECT_EQ(clip.GetPPtrCurves().at(0).curve.size(), 2u);
    EXPECT_EQ(clip.GetEvents().at(1).functionName, "OnHalf");
    EXPECT_EQ(clip.GetEvents().at(1).intParameter, 3);
    EXPECT_EQ(clip.GetBindingConstant().genericBindings.size(), 4u);

    // The constant and every array it points to sit in the one reserved block.
    const gaitwork::ClipMuscleConstant* constant = clip.GetRuntimeClip();
    ASSERT_NE(constant, nullptr);
    // The size is that of the whole block and not of the constant's own struct. The struct sits at
    // the start, so its address also serves as the block's address.
    const size_t size = clip.GetMuscleClipSize();
    const gaitwork::Clip* muscle = constant->m_Clip.Get();
    ASSERT_NE(muscle, nullptr);
    EXPECT_TRUE(Inside(constant, sizeof(*constant), constant, size));
    EXPECT_TRUE(Inside(muscle, sizeof(*muscle), constant, size));
    // Checks the full extent of the array and not just its first element, as an array could begin
    // inside the block and run past its end.
    EXPECT_TRUE(Inside(muscle->m_DenseClip.m_SampleArray.Get(), 8 * sizeof(float), constant, size));
    EXPECT_TRUE(Inside(muscle->m_ConstantClip.m_Data.Get(), 2 * sizeof(float), constant, size));
    EXPECT_TRUE(Inside(constant->m_ValueArrayDelta.Get(), 4 * sizeof(gaitwork::ValueDelta), constant, size));
    EXPECT_TRUE(Inside(muscle->m_Binding.Get(), sizeof(gaitwork::ValueArrayConstant), constant, size));

    EXPECT_EQ(clips[1]->GetRotationCurves().size(), 1u) << "compressed rotations come back unpacked";
    EXPECT_EQ(clips[1]->GetRotationCurves()[0].curve.GetKeyCount(), 3);
}

TEST_F(AnimationClipTransferTest, TheTypeTreeNamesTheVersionsAndTheFieldsInOrder)
{
    // The tree is built from a clip with no curves or events, yet the element types inside the
    // arrays are described as well, which the lookups by path below rely on.
    TypeTree tree;
    BuildTypeTree(*MakeClip(), tree, kSerializedFileData);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 4);
    // This order is also the byte order in the file, so moving a name here means the offsets used
    // in the other tests move too.
    const std::vector<std::string> expected = {
        "m_Name", "m_AnimationType", "m_Compressed", "m_UseHighQualityCurve", "m_RotationCurves",
        "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves",
        "m_SampleRate", "m_WrapMode", "m_Bounds", "m_MuscleClipSize", "m_MuscleClip", "m_ClipBindingConstant",
        "m_Events"};
    EXPECT_EQ(FieldNames(tree), expected);
    const TypeTree* constant = FindTypeTreeChild(tree, "m_MuscleClip");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_Type, "ClipMuscleConstant");
    EXPECT_EQ(constant->m_Version, 2);
    const TypeTree* high = FindTypeTreeChild(tree, "m_UseHighQualityCurve");
    ASSERT_NE(high, nullptr);
    // The alignment belongs to the second of the two bools and produces the two padding bytes
    // after them. The first bool carries no such flag, so the two stay adjacent.
    EXPECT_NE(high->m_MetaFlag & kMetaAlignAfter, 0);
    EXPECT_EQ(high->m_MetaFlag & 0x10, 0x10);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Compressed")->m_MetaFlag, 0x10);
    struct Node {
        const char* path;
        const char* type;
        int32_t byteSize;
    };
    // A path goes through Array.data to reach one element. The 20 bytes of a binding agree with
    // what the writer produces, and -1 marks an element without a fixed size: an event holds a
    // function name of varying length.
    const Node nodes[] = {
        {"m_RotationCurves.Array.data.curve.m_Curve.Array.data", "Keyframe", 52},
        {"m_PositionCurves.Array.data.curve.m_Curve.Array.data", "Keyframe", 40},
        {"m_ClipBindingConstant.genericBindings.Array.data", "GenericBinding", 20},
        {"m_Events.Array.data", "AnimationEvent", -1},
    };
    for (const Node& node : nodes) {
        const TypeTree* found = FindTypeTreeChild(tree, node.path);
        ASSERT_NE(found, nullptr) << node.path;
        EXPECT_EQ(found->m_Type, node.type) << node.path;
        EXPECT_EQ(found->m_ByteSize, node.byteSize) << node.path;
    }
}

// Older data names the compression flag differently. The reader has to match the stored name to
// the current field, or the flag would be lost and the clip read back as uncompressed.
TEST_F(AnimationClipTransferTest, DataStoredUnderTheOldCompressionNameConverts)
{
    AnimationClip* clip = MakeClip("c");
    ASSERT_TRUE(DescribeAnimationClip(*clip, EveryKindClipDescription(true)));
    TypeTree current;
    TypeTree stored;
    BuildTypeTree(*clip, current, kSerializedFileData);
    // Both trees come from the same clip and differ in the one name changed below, so the bytes
    // written from the clip fit either of them.
    BuildTypeTree(*clip, stored, kSerializedFileData);
    int renamed = 0;
    for (TypeTree& field : stored.m_Children)
        if (field.m_Name == "m_Compressed") {
            field.m_Name = "m_UseCompression";
            ++renamed;
        }
    // Without this check a renamed field in the clip would leave both trees equal, and the
    // conversion would pass without testing anything.
    ASSERT_EQ(renamed, 1);
    LabeledArray<uint8_t> data{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*clip, data, kSerializedFileData);
    ExpectConvertsUnchanged(stored, current, data);
}

// Records every reference offered, with the flags in force.
class RecordingFunctor : public GenerateIDFunctor {
public:
    // Adds 1000 to whatever id it is offered, so a stored result is easy to tell from its source:
    // 10 becomes 1010.
    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override
    {
        seen.push_back({id, metaFlags});
        return id + 1000;
    }
    std::vector<std::pair<InstanceID, int32_t>> seen;
};

TEST_F(AnimationClipTransferTest, TheRemapVisitsTheReferencesInOrderAndStoresTheResults)
{
    AnimationClip* clip = MakeClip("c");
    // The ids below rise in the order the references should be visited, so the recorded list can
    // be compared as it stands. In a reference curve the keys, 20 and 21, come before the script,
    // 22.
    AnimationClipDescription description = EveryKindClipDescription(false);
    description.floatCurves[0].script = PPtr<ScriptAsset>(InstanceID{10});
    description.pptrCurves[0] = MakePPtrCurve("a", "m_Sprite", ClassIDs::SpriteRenderer, {{0, 20}, {1, 21}});
    description.pptrCurves[0].script = PPtr<ScriptAsset>(InstanceID{22});
    description.muscleClip.bindings[0].script = PPtr<Object>(InstanceID{30});
    description.muscleClip.pptrCurveMapping = {PPtr<Object>(InstanceID{40})};
    description.events[2].objectReferenceParameter = PPtr<Object>(InstanceID{50});
    ASSERT_TRUE(DescribeAnimationClip(*clip, description));
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    // The same call both reports the references and writes the functor's answers back into the
    // clip.
    clip->TransferReferences(remap);
    std::vector<InstanceID> ids;
    // Empty references are offered to the functor too and are skipped here, as the test follows
    // just the ids it planted.
    for (const auto& [id, flags] : functor.seen) {
        if (id == 0)
            continue;
        ids.push_back(id);
        // The curve arrays and the events are visited with flag 1, the bindings without.
        EXPECT_EQ(flags & kMetaHideInDisplay, id == 30 || id == 40 ? 0 : kMetaHideInDisplay) << id;
    }
    EXPECT_EQ(ids, (std::vector<InstanceID>{10, 20, 21, 22, 30, 40, 50}));
    EXPECT_EQ(clip->GetFloatCurves()[0].script.GetInstanceID(), 1010);
    // The second key held 21, so the replaced id is 1021. It shows that keys inside a curve are
    // updated and not just the curve's script.
    EXPECT_EQ(clip->GetPPtrCurves()[0].curve[1].value.GetInstanceID(), 1021);
    EXPECT_EQ(clip->GetBindingConstant().pptrCurveMapping[0].GetInstanceID(), 1040);
    EXPECT_EQ(clip->GetEvents()[2].objectReferenceParameter.GetInstanceID(), 1050);
}

TEST_F(AnimationClipTransferTest, DamagedCountsRefuseTheClipWithOneErrorAndLeaveAnEmptyLegacyClip)
{
    AnimationClip* source = MakeClip("c");
    ASSERT_TRUE(DescribeAnimationClip(*source, EveryKindClipDescription(false)));
    // An undamaged copy. Each round below patches one count in a fresh copy of it.
    const Bytes bytes = Written(*source);
    // Offsets of counts in the written clip: the rotation curves come first;
    // the three events take 128 bytes at the end, after the reference
    // mapping (empty) and the four 20-byte bindings.
    const size_t events = bytes.size() - 128 - 4;
    struct Case {
        const char* field;
        size_t offset;
    };
    // Worked out from the end: the empty mapping is just a count, 4 bytes before the event count.
    // Before it lie four bindings of 20 bytes, 80 in all, and before those their own count.
    const Case cases[] = {
        {"m_RotationCurves", 16}, {"m_Events", events}, {"pptrCurveMapping", events - 4},
        {"genericBindings", events - 4 - 80 - 4}};
    for (const Case& c : cases) {
        // Confirms that each offset really holds the expected count before it is overwritten. If
        // the layout moves, the test stops here and does not damage some other field unnoticed.
        ASSERT_EQ(WordAt(bytes, c.offset), std::string(c.field) == "m_RotationCurves" ? 1u
                                           : std::string(c.field) == "m_Events"       ? 3u
                                           : std::string(c.field) == "genericBindings" ? 4u
                                                                                       : 0u)
            << c.field;
        // The largest signed value, the largest unsigned value, and a count that is modest as a
        // number but still far more than the remaining bytes can hold.
        for (uint32_t count : {0x7fffffffu, 0xffffffffu, 1000000u}) {
            Bytes damaged = bytes;
            std::memcpy(damaged.data() + c.offset, &count, 4);
            // Starts a new recording for each round, so the entries counted below belong to this
            // one load.
            LogRecorder log;
            AnimationClip* clip = Read(damaged);
            EXPECT_EQ(LogRecorder::Entries().size(), 1u) << c.field << " " << count;
            size_t naming = 0;
            for (const LoggedEntry& entry : LogRecorder::Entries())
                naming += entry.message.find(c.field) != std::string::npos ? 1 : 0;
            // Together with the total of one, this means the single message is the one that names
            // the damaged field.
            EXPECT_EQ(naming, 1u) << c.field << " " << count;
            EXPECT_EQ(clip->GetAnimationType(), 1);
            // The clip is emptied as a whole. With m_Events damaged, the rotation curves had
            // already been read by then, and they must be gone as well.
            EXPECT_TRUE(clip->GetRotationCurves().empty());
            EXPECT_TRUE(clip->GetFloatCurves().empty());
            EXPECT_TRUE(clip->GetEvents().empty());
            EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
            EXPECT_EQ(clip->GetMuscleClip(), nullptr);
            // The fallback range of an empty clip, which shows that awake still works after the
            // refusal.
            EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
        }
    }
}

TEST_F(AnimationClipTransferTest, TruncatedDataNeverReadsPastItsEnd)
{
    AnimationClip* source = MakeClip("c");
    // The compressed form is used so that the cuts also fall inside packed rotation data.
    ASSERT_TRUE(DescribeAnimationClip(*source, EveryKindClipDescription(true)));
    const Bytes bytes = Written(*source);
    // A step of 5 is not a multiple of the four-byte word, so the cuts fall at word boundaries and
    // at each position inside a word: 5, 10, 15, 20.
    for (size_t length = 0; length < bytes.size(); length += 5) {
        LogRecorder log;
        AnimationClip* clip = Read(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
        const std::pair<float, float> range = clip->GetRange();
        // Whatever part of the clip was read, awake must still leave a range whose start does not
        // lie after its end.
        EXPECT_LE(range.first, range.second) << length;
        // A clip read in part must also stand up to the consistency check and to being written
        // again. The written bytes are not examined, as getting through both calls is the point.
        clip->CheckConsistency();
        Written(*clip);
    }
}

}  // namespace AnimationClipTransferTests
