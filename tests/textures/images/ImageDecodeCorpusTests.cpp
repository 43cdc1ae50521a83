/*
 * Feeds stored files, cut files, files with flipped bits and random data to the image decoders.
 * SetUp starts the fuzz runtime, silences the console and loads the corpus, and the tests pass
 * their bytes on through Feed. Damaged input has no expected result, so surviving the call is the
 * check; the named whole images must also decode. The random generators have fixed seeds, so a
 * failing run can be repeated.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FuzzCorpus.h"
#include "Runtime/core/logging/LogAssert.h"
#include "fuzz/ImageDecodeFuzzInput.h"

// Replays the image decoders' fuzz corpus, and deterministic damage of it,
// through the fuzz target's entry function: no input may crash, leak or trip
// a sanitizer.

namespace {

using ByteVector = std::vector<uint8_t>;

// Damaged input may log a great deal, so messages are dropped while these tests run.
int SwallowConsole(int, const char*, va_list) { return 0; }

void Feed(const ByteVector& bytes) { FeedImageDecodeInput(bytes.data(), bytes.size()); }

class ImageDecodeCorpusTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartImageDecodeFuzzRuntime();
        SetConsoleLogHook(&SwallowConsole);
        m_Corpus = LoadFuzzCorpus("ImageDecode");
        // Loops over an empty corpus would pass without testing anything, so a corpus that is
        // missing or too small fails here, before the test body runs.
        ASSERT_GE(m_Corpus.size(), 20u) << "seed files in fuzz/corpus";
    }
    void TearDown() override { SetConsoleLogHook(nullptr); }

    // The reference points into m_Corpus and holds as long as that vector is unchanged. An unknown
    // name fails the test and gives a static empty vector, so the reference returned stays valid.
    const ByteVector& Seed(const std::string& name) const
    {
        for (const FuzzCorpusFile& file : m_Corpus)
            if (file.name == name)
                return file.bytes;
        ADD_FAILURE() << "no seed " << name;
        static const ByteVector none;
        return none;
    }

    std::vector<FuzzCorpusFile> m_Corpus;
};

}  // namespace

TEST_F(ImageDecodeCorpusTest, EveryCorpusFileAndTheSeedsDecodeWhereWhole)
{
    for (const FuzzCorpusFile& file : m_Corpus)
    {
        SCOPED_TRACE(file.name);
        Feed(file.bytes);
    }
    // The whole seeds are real images: each decodes.
    for (const char* name : {"png-gray1", "png-gray16-gamma", "png-palette4-trns-interlaced", "png-rgba16-interlaced"})
    {
        const ByteVector& bytes = Seed(name);
        CappedImageDestination destination;
        // The first byte of a corpus file selects the decoder and is not part of the image, so it
        // is skipped when calling a decoder directly.
        EXPECT_TRUE(DecodePNGImage(bytes.data() + 1, bytes.size() - 1, destination)) << name;
    }
    for (const char* name : {"jpeg-grey", "jpeg-colour", "jpeg-progressive"})
    {
        const ByteVector& bytes = Seed(name);
        CappedImageDestination destination;
        EXPECT_TRUE(DecodeJPEGImage(bytes.data() + 1, bytes.size() - 1, destination)) << name;
    }
}

TEST_F(ImageDecodeCorpusTest, EveryPrefixOfSmallImages)
{
    for (const char* name : {"png-palette4-trns-interlaced", "jpeg-grey", "level-etc2rgba8-4x4", "level-pvrtc2-16x8"})
    {
        const ByteVector& bytes = Seed(name);
        // Runs from no bytes at all up to the whole file. Each prefix gets its own vector of
        // exactly that length, so a sanitizer can notice a read past its end.
        for (size_t length = 0; length <= bytes.size(); ++length)
            Feed(ByteVector(bytes.begin(), bytes.begin() + ptrdiff_t(length)));
    }
}

TEST_F(ImageDecodeCorpusTest, SeededBitFlipsOfEveryCorpusFile)
{
    std::mt19937 random(20261217u);
    for (const FuzzCorpusFile& file : m_Corpus)
    {
        // With fewer than 2 bytes there is nothing after the selector, and the range 1 to size - 1
        // would be invalid.
        if (file.bytes.size() < 2)
            continue;
        SCOPED_TRACE(file.name);
        // The selector byte stays: every decoder gets damaged input of its own kind.
        std::uniform_int_distribution<size_t> position(1, file.bytes.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7);
        std::uniform_int_distribution<int> flips(1, 4);
        for (int round = 0; round < 150; ++round)
        {
            // A fresh copy per round keeps the damage to between one and four flips instead of
            // letting it pile up.
            ByteVector damaged = file.bytes;
            for (int i = flips(random); i > 0; --i)
                damaged[position(random)] ^= uint8_t(1u << bit(random));
            Feed(damaged);
        }
    }
}

TEST_F(ImageDecodeCorpusTest, RandomLevelsOfEveryFormatAndSize)
{
    std::mt19937 random(35u);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> size(0, 40);
    std::uniform_int_distribution<size_t> length(0, 300);
    for (int round = 0; round < 600; ++round)
    {
        const int width = size(random), height = size(random);
        // Selector 2, then a byte taking the round number, then width and height, each followed by
        // a zero byte. The round wraps at 256, so 600 rounds give the second byte each value at
        // least twice.
        ByteVector input = {2, uint8_t(round), uint8_t(width), 0, uint8_t(height), 0};
        // The data length is drawn independently of the size, so a level may get too few or too
        // many bytes, or none. Width and height can be 0 too.
        for (size_t i = length(random); i > 0; --i)
            input.push_back(uint8_t(byte(random)));
        Feed(input);
    }
}
