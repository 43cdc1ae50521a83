/*
 * These tests check how audio paths map to clip types, which types fall into three rule sets, and
 * how a clip is laid out when serialized. The type tests are plain calls over tables and number
 * ranges. The clip tests start the object runtime in the fixture, make a clip, turn it into bytes
 * and read those bytes back, so writer and reader are checked against each other and against fixed
 * offsets. Each clip is registered when made, so the test that made it destroys it by instance ID
 * at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioType.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// One path with its expected type and support flag. The two are separate because a known type can
// still be unsupported: voice.ogg maps to kAudioTypeOGGVORBIS and yet expects false.
struct ExtensionCase {
    const char* path;
    int32_t type;
    bool supported;
};

TEST(AudioType, PathsMapToTypesByTheExtensionOfTheirLastComponent)
{
    const ExtensionCase cases[] = {
        {"http://127.0.0.1/sounds/X.MP3", kAudioTypeMPEG, true},
        {"music/theme.mp2", kAudioTypeMPEG, true},
        {"a.wav", kAudioTypeWAV, true},
        {"song.Xm", kAudioTypeXM, true},
        {"song.it", kAudioTypeIT, true},
        {"song.mod", kAudioTypeMOD, true},
        {"song.s3m", kAudioTypeS3M, true},
        {"voice.ogg", kAudioTypeOGGVORBIS, false},
        {"folder.wav/noextension", kAudioTypeUnknown, false},
        {"http://host.example/stream", kAudioTypeUnknown, false},
        {"clip.flac", kAudioTypeUnknown, false},
        {"trailingdot.", kAudioTypeUnknown, false},
        {"", kAudioTypeUnknown, false},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string extension = AudioExtensionOfPath(c.path);
        EXPECT_EQ(AudioTypeFromExtension(extension), c.type);
        EXPECT_EQ(IsAudioFormatSupported(extension), c.supported);
    }
    // The extension keeps its letter case here, while X.MP3 above still maps to kAudioTypeMPEG, so
    // case is folded in the lookup and not in the extraction. The dot in the folder b.c must not
    // count, which is why the second path gives an empty string.
    EXPECT_EQ(AudioExtensionOfPath("a/b.c/d.MP3"), "MP3");
    EXPECT_EQ(AudioExtensionOfPath("a/b.c/d"), "");
}

TEST(AudioType, TypeSetsFollowTheClipRules)
{
    for (int32_t type = 0; type < 30; ++type) {
        SCOPED_TRACE(type);
        // The three sets nest: the tracker types are all accurate in time, and the accurate ones
        // are all compressed in memory. Type 13 belongs to the last two sets, while 2, 20 and 22
        // belong just to the last.
        const bool tracker = type == 10 || type == 12 || type == 17 || type == 21;
        EXPECT_EQ(IsTrackerAudioType(type), tracker);
        EXPECT_EQ(IsAccurateTimeAudioType(type), tracker || type == 13);
        const bool compressed = tracker || type == 2 || type == 13 || type == 20 || type == 22;
        EXPECT_EQ(IsCompressedInMemoryAudioType(type), compressed);
    }
}

// Tests of clips in a started object runtime.
class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override { StartObjectRuntime(); }
};

AudioClip* MakeClip()
{
    return static_cast<AudioClip*>(
        Object::CreateByClassID(ClassIDs::AudioClip, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// Writes with kSerializedFileData; a reader of these bytes has to pass the same flags, or the two
// sides may disagree on the layout.
LabeledArray<uint8_t> WriteClip(AudioClip& clip)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(clip, bytes, kSerializedFileData);
    return bytes;
}

TEST_F(AudioClipTest, RegisteredAsANamedObjectWithItsDefaults)
{
    AudioClip* clip = MakeClip();
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::AudioClip), "AudioClip");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::AudioClip), ClassIDs::NamedObject);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::AudioBehaviour), "AudioBehaviour");
    EXPECT_EQ(Object::GetSuperClassID(ClassIDs::AudioBehaviour), ClassIDs::Behaviour);
    EXPECT_TRUE(Object::FindClassRecord(ClassIDs::AudioBehaviour)->isAbstract);
    EXPECT_EQ(clip->GetType(), 0);
    EXPECT_EQ(clip->GetFormat(), 0);
    EXPECT_TRUE(clip->Is3D());
    EXPECT_FALSE(clip->GetUseHardware());
    EXPECT_EQ(clip->GetLoadMode(), AudioClip::kDecompressOnLoad);
    Object::DestroyByInstanceID(clip->GetInstanceID());
}

TEST_F(AudioClipTest, SerializedLayoutPadsTheFlagsAndTheBytes)
{
    AudioClip* clip = MakeClip();
    clip->SetName("Beep");
    clip->SetType(kAudioTypeWAV);
    clip->SetFormat(2);
    clip->SetUseHardware(true);
    clip->SetLoadMode(AudioClip::kCompressedInMemory);
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    clip->SetAudioData(data, sizeof(data));

    // The offsets used below follow from a name of 8 bytes: format at 8, type at 12, the flags at
    // 16 and 17, the stream field at 20, the count at 24 and the data from 28, 36 bytes in all. A
    // name of another length would shift them.
    LabeledArray<uint8_t> bytes = WriteClip(*clip);
    // Name "Beep" (4 + 4), format, type, two flags + 2 padding, stream, count, 5 bytes + 3 padding.
    ASSERT_EQ(bytes.size(), 8u + 4 + 4 + 4 + 4 + 4 + 8);
    int32_t ints[2];
    std::memcpy(ints, bytes.data() + 8, sizeof(ints));
    EXPECT_EQ(ints[0], 2);
    EXPECT_EQ(ints[1], kAudioTypeWAV);
    // The test never sets this flag, so the 1 is the clip's default reaching the file.
    EXPECT_EQ(bytes[16], 1);  // m_3D
    EXPECT_EQ(bytes[17], 1);  // m_UseHardware
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 24, sizeof(count));
    EXPECT_EQ(count, 5u);

    AudioClip* copy = MakeClip();
    ReadObjectFromBytes(*copy, bytes, kSerializedFileData);
    EXPECT_STREQ(copy->GetName(), "Beep");
    EXPECT_EQ(copy->GetType(), kAudioTypeWAV);
    EXPECT_EQ(copy->GetFormat(), 2);
    EXPECT_TRUE(copy->Is3D());
    EXPECT_TRUE(copy->GetUseHardware());
    // No field is named after the load mode; it comes back through the four bytes at offset 20,
    // the one value not checked directly above.
    EXPECT_EQ(copy->GetLoadMode(), AudioClip::kCompressedInMemory);
    ASSERT_EQ(copy->GetAudioDataSize(), 5u);
    EXPECT_EQ(std::memcmp(copy->GetAudioData(), data, 5), 0);
    EXPECT_TRUE(copy->GetStreamedResource().path.empty());

    TypeTree tree;
    BuildTypeTree(*copy, tree, 0);
    EXPECT_EQ(tree.m_Version, 4);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.emplace_back(child.m_Name.c_str());
    const std::vector<std::string> expected = {"m_Name", "m_Format", "m_Type", "m_3D",
                                               "m_UseHardware", "m_Stream", "m_AudioData"};
    // Compares order as well as names, since the fields are read back in the order they were
    // written.
    EXPECT_EQ(names, expected);
    Object::DestroyByInstanceID(clip->GetInstanceID());
    Object::DestroyByInstanceID(copy->GetInstanceID());
}

TEST_F(AudioClipTest, ADamagedByteCountReadsAsNoData)
{
    AudioClip* clip = MakeClip();
    const uint8_t data[8] = {};
    // Eight bytes need no padding, so the data ends exactly at the end of the buffer.
    clip->SetAudioData(data, sizeof(data));
    LabeledArray<uint8_t> bytes = WriteClip(*clip);
    const uint32_t huge = 0x7FFFFFF0u;
    // Counted from the end: 8 data bytes preceded by a 4-byte count put the count at size - 12,
    // whatever the length of the name before it.
    std::memcpy(bytes.data() + bytes.size() - 12, &huge, sizeof(huge));
    // Reads into the clip that already holds 8 bytes, so the refused count must also drop the old
    // data and not just skip the new.
    ReadObjectFromBytes(*clip, bytes, kSerializedFileData);
    EXPECT_EQ(clip->GetAudioDataSize(), 0u);
    EXPECT_EQ(clip->GetAudioData(), nullptr);
    Object::DestroyByInstanceID(clip->GetInstanceID());
}

}  // namespace
