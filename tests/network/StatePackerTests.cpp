// The state packer: plain and delta-compressed passes, what unchanged values
// cost, float drift below the max delta, and reads cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"

namespace {

struct State {
    bool flag = false;
    uint8_t byte = 0;
    int32_t number = 0;
    float weight = 0;
    Vector3f position;
    Quaternionf rotation;
    NetworkViewID view;

    // Serves for writing and reading alike, which keeps the order of the fields the same on both
    // sides. The number after a value is the largest change that may go unsent.
    void Serialize(StatePacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(number);
        packer.Serialize(weight, 0.01f);
        packer.Serialize(position, 1e-5f);
        packer.Serialize(rotation, 1e-4f);
        packer.Serialize(view);
    }
};

TEST(StatePackerTests, AgainstAnEmptyImageZerosAndSmallFloatsCostOneBit)
{
    Net::BitStream stream;
    std::vector<uint8_t> image;
    {
        // Writes with an image to fill but no previous one, so values are compared with zero.
        StatePacker packer(stream, &image, nullptr, 0, false);
        uint8_t byte = 0;
        int32_t number = 0;
        NetworkViewID view;
        float small = 0.005f;
        packer.Serialize(byte);
        packer.Serialize(number);
        packer.Serialize(view);
        packer.Serialize(small, 0.01f);
        // Four values that count as unchanged cost one bit each; 0.005 does so because it is
        // within its max delta of 0.01.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 4u);
        EXPECT_FALSE(packer.HasWritten());

        int32_t changed = 5;
        packer.Serialize(changed);
        // A changed value costs its one bit and then its full 32 bits, which brings the total to
        // 37.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 4u + 1u + 32u);
        EXPECT_TRUE(packer.HasWritten());
    }
    // The image holds every value at full size, sent or not: byte, int, view id, float and the
    // second int make 25 bytes, against 37 bits in the stream.
    EXPECT_EQ(image.size(), 1u + 4u + 12u + 4u + 4u);
    int32_t number = 0;

    // A plain packer has no image to compare with, so even a zero is written and counts as
    // written.
    Net::BitStream plainStream;
    StatePacker plain(plainStream, false);
    plain.Serialize(number);
    EXPECT_TRUE(plain.HasWritten());
}

TEST(StatePackerTests, AFloatDriftingBelowItsMaxDeltaIsSentOnTheThirdStep)
{
    const float maxDelta = 0.01f;
    std::vector<uint8_t> previous;
    float value = 0.0f;
    std::vector<bool> sent;
    for (int step = 0; step < 3; ++step) {
        // The value goes 0.004, 0.008, 0.012. The image keeps what was last sent, here 0, so only
        // the third step is more than 0.01 away. If the image followed the value instead, each
        // step would differ by just 0.004 and the drift would never be sent.
        value += 0.4f * maxDelta;
        Net::BitStream stream;
        std::vector<uint8_t> image;
        {
            StatePacker packer(stream, &image, previous.data(), previous.size(), false);
            packer.Serialize(value, maxDelta);
            sent.push_back(packer.HasWritten());
        }
        // The next step compares with this image, taken over only once the packer's block has
        // closed.
        previous = image;
    }
    EXPECT_EQ(sent, (std::vector<bool>{false, false, true}));
    float imaged = 0;
    // After the send the image holds the new value exactly, so the next drift is measured from
    // there.
    std::memcpy(&imaged, previous.data(), 4);
    EXPECT_EQ(imaged, value);
}

TEST(StatePackerTests, WriterAndReaderBuildTheSameImages)
{
    State first;
    first.flag = true;
    first.number = -7;
    first.position = Vector3f{1, 2, 3};
    first.view = NetworkViewID(2, 900, 1);
    // Starts as a copy, so only the byte, the weight and the rotation differ in the second pass
    // and the rest should cost no more than their unchanged bits.
    State second = first;
    second.byte = 9;
    second.weight = 0.5f;
    second.rotation = Quaternionf{0, 0.7f, 0, 0.7f};

    std::vector<uint8_t> writerImage, readerImage;
    State received;
    // The first pass runs against empty images and the second against those of the first. Each
    // side uses only its own image, as two machines would.
    for (State* state : {&first, &second}) {
        Net::BitStream stream;
        std::vector<uint8_t> newWriterImage, newReaderImage;
        {
            StatePacker writer(stream, &newWriterImage, writerImage.data(), writerImage.size(), false);
            state->Serialize(writer);
            // Reads from the stream the writer has just filled, so it has to come after the
            // writer's pass.
            StatePacker reader(stream, &newReaderImage, readerImage.data(), readerImage.size(), true);
            received.Serialize(reader);
            EXPECT_TRUE(reader.IsOk());
        }
        // Has to hold after every pass: a difference would make the next pass compare against
        // different values on the two sides, and unchanged fields would be read wrongly.
        EXPECT_EQ(newWriterImage, newReaderImage);
        writerImage = newWriterImage;
        readerImage = newReaderImage;
    }
    EXPECT_EQ(received.byte, 9);
    // Sent in the first pass only, so the second must leave it as it was.
    EXPECT_EQ(received.number, -7);
    EXPECT_EQ(received.weight, 0.5f);
    EXPECT_EQ(received.position.z, 3.0f);
    EXPECT_EQ(received.rotation.y, 0.7f);
    EXPECT_EQ(received.view, NetworkViewID(2, 900, 1));
}

TEST(StatePackerTests, AStreamCutShortLeavesThePreviousImagesAndIsNotOk)
{
    State before;
    before.number = 11;
    before.weight = 0.25f;
    before.view = NetworkViewID(0, 77, 0);
    std::vector<uint8_t> base;
    {
        Net::BitStream stream;
        StatePacker writer(stream, &base, nullptr, 0, false);
        before.Serialize(writer);
    }
    State after = before;
    after.number = 12;
    after.weight = 0.75f;
    after.view = NetworkViewID(0, 78, 0);
    Net::BitStream full;
    std::vector<uint8_t> unused;
    // Packs against the base image, so the changed number, weight and view id go out in full.
    StatePacker writer(full, &unused, base.data(), base.size(), false);
    after.Serialize(writer);

    // Only the bool, the byte's bit and part of the int arrive.
    Net::BitStream cut(full.GetData(), 2);
    State received;
    std::vector<uint8_t> image;
    StatePacker reader(cut, &image, base.data(), base.size(), true);
    received.Serialize(reader);
    EXPECT_FALSE(reader.IsOk());
    // These are neither the defaults of a new State nor the values sent (12, 0.75 and 78): the
    // reader falls back to the base image, both for the value that was cut and for those after it.
    EXPECT_EQ(received.number, 11);
    EXPECT_EQ(received.weight, 0.25f);
    EXPECT_EQ(received.view, NetworkViewID(0, 77, 0));
}

TEST(StatePackerTests, PlainPackersRoundTripAndFailOnShortInput)
{
    Net::BitStream stream;
    State sent;
    sent.flag = true;
    sent.number = 123456;
    sent.view = NetworkViewID(0, 20000, 0);
    uint8_t bytes[3] = {1, 2, 3};
    StatePacker writer(stream, false);
    sent.Serialize(writer);
    // Raw bytes take a pointer and a count, and the reader must ask for the same count at the same
    // place.
    writer.Serialize(bytes, 3);
    EXPECT_TRUE(writer.HasWritten());

    State received;
    uint8_t readBytes[3] = {};
    StatePacker reader(stream, true);
    received.Serialize(reader);
    reader.Serialize(readBytes, 3);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(received.number, 123456);
    EXPECT_EQ(received.view, sent.view);
    EXPECT_EQ(readBytes[2], 3);
    // The stream is used up by now, so one more byte is enough to turn a good reader into a failed
    // one.
    reader.Serialize(readBytes, 1);
    EXPECT_FALSE(reader.IsOk());
}

}  // namespace

// The whole-transform call against the three calls it stands for: the same
// bits, image and written flag, and a reader of either gets the same values,
// whether nothing, one component or the scale changed, and against an image
// too short to compare with.
TEST(StatePackerTests, TheWholeTransformCallPacksAsItsThreeCalls)
{
    // Packs to 12 + 16 + 12 = 40 image bytes: position at 0, rotation at 12 and scale at 28.
    struct Transform {
        Vector3f position{1.5f, 2.0f, -0.25f};
        Quaternionf rotation{0.0f, 0.7071f, 0.0f, 0.7071f};
        Vector3f scale{1.0f, 1.0f, 1.0f};
    };
    struct Case {
        const char* name;
        // How many of the 40 previous bytes the packers are told of. 22 covers the position but
        // ends 10 bytes into the rotation, so the image runs out in the middle of a value.
        size_t previousSize;
        void (*change)(Transform&);
    };
    const Case cases[] = {
        {"unchanged", 40, [](Transform&) {}},
        {"rotation moved", 40, [](Transform& t) { t.rotation.y += 0.5f; }},
        {"scale moved", 40, [](Transform& t) { t.scale.z = 2.0f; }},
        {"drift below max delta", 40, [](Transform& t) { t.position.x += 5e-6f; }},
        {"short previous image", 22, [](Transform& t) { t.position.y = 0.0f; }},
        {"no previous image", 0, [](Transform&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform before;
        std::vector<uint8_t> previous;
        {
            // This pass is run only for its image; the stream is thrown away.
            Net::BitStream ignored;
            StatePacker first(ignored, &previous, nullptr, 0, false);
            first.Serialize(before.position, 1e-5f, before.rotation, 1e-4f, before.scale, 1e-5f);
        }
        ASSERT_EQ(previous.size(), 40u);
        Transform after = before;
        c.change(after);

        Net::BitStream whole, separate;
        std::vector<uint8_t> wholeImage, separateImage;
        bool wholeWrote = false, separateWrote = false;
        {
            // Each packer works on its own copy, so nothing one of them does to the values can
            // reach the other.
            Transform t = after;
            StatePacker packer(whole, &wholeImage, previous.data(), c.previousSize, false);
            packer.Serialize(t.position, 1e-5f, t.rotation, 1e-4f, t.scale, 1e-5f);
            wholeWrote = packer.HasWritten();
        }
        {
            Transform t = after;
            StatePacker packer(separate, &separateImage, previous.data(), c.previousSize, false);
            packer.Serialize(t.position, 1e-5f);
            packer.Serialize(t.rotation, 1e-4f);
            packer.Serialize(t.scale, 1e-5f);
            separateWrote = packer.HasWritten();
        }
        // Has to stop the test on a mismatch, because the comparison below reads as many bytes as
        // the whole call wrote from both streams.
        ASSERT_EQ(whole.GetNumberOfBitsUsed(), separate.GetNumberOfBitsUsed());
        EXPECT_EQ(std::memcmp(whole.GetData(), separate.GetData(), whole.GetNumberOfBytesUsed()), 0);
        EXPECT_EQ(wholeImage, separateImage);
        EXPECT_EQ(wholeWrote, separateWrote);

        Transform read;
        std::vector<uint8_t> readImage;
        {
            // The whole call reads what the three calls wrote. As the bits were just shown to be
            // equal, this covers a reader of either stream.
            StatePacker packer(separate, &readImage, previous.data(), c.previousSize, true);
            packer.Serialize(read.position, 1e-5f, read.rotation, 1e-4f, read.scale, 1e-5f);
            EXPECT_TRUE(packer.IsOk());
        }
        EXPECT_EQ(readImage, separateImage);
        float rotationY = 0;
        // The rotation starts at 12 and y is its second float, hence 16. In the same way z of the
        // scale is at 28 + 8 = 36. The values handed back must be those in the image, whether they
        // came from the stream or from the previous image.
        std::memcpy(&rotationY, &readImage[16], 4);
        EXPECT_EQ(read.rotation.y, rotationY);
        float scaleZ = 0;
        std::memcpy(&scaleZ, &readImage[36], 4);
        EXPECT_EQ(read.scale.z, scaleZ);
    }
}
