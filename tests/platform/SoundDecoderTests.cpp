/*
 * Builds short tones and a small module in memory, opens them with OpenDecoder, reads them to the
 * end and measures level and pitch to show that the sound survived. The same files are then cut,
 * bit-flipped or replaced by noise, and must be refused or decode within their stated length.
 * Download plays the part of a file that is still arriving, so that running dry and going on can
 * be tested through callbacks. The last tests repeat the checks one layer up, through a SoundKit
 * system with silent output. The numeric answers are part of what is tested: 25 for unknown data,
 * 54 for bytes not there yet, 20 for a seek out of reach, 23 for a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/SoundDecoder.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/SoundKit/System.h"
#include "tests/TemporaryFolder.h"
#include "tests/platform/SoundFixtures.h"

// A named namespace: the program's jumbo unit may hold other sound tests
// with helpers of the same names.
namespace sound_decoder_tests {

using namespace SoundKit;
using namespace SoundFixtures;

// One tone serves nearly all the tests. At amplitude 0.5 a sine has an RMS level of 0.5 / sqrt(2),
// about 0.354, which is what ExpectTone looks for.
constexpr double kTone = 1000.0;
constexpr float kAmplitude = 0.5f;
constexpr double kSeconds = 1.0;

// The source holds only a pointer and a size, so the vector must stay alive and unchanged for as
// long as a decoder may read from it.
DataSource Memory(const std::vector<uint8_t>& bytes)
{
    DataSource source;
    source.kind = DataSource::kMemory;
    source.data = bytes.data();
    source.size = bytes.size();
    return source;
}

// Decodes everything the decoder gives; the result code of the first read
// that does not answer 0.
int32_t DecodeAll(SoundDecoder& decoder, std::vector<float>* samples, uint32_t block = 4096)
{
    const int channels = decoder.Format().channels;
    for (;;) {
        // The buffer grows by a full block before the read and shrinks to the frames received
        // after it. The shrink comes before the result is looked at, so frames delivered together
        // with an error are kept.
        const size_t at = samples->size();
        samples->resize(at + size_t(block) * size_t(channels));
        uint32_t got = 0;
        const int32_t result = decoder.Read(samples->data() + at, block, &got);
        samples->resize(at + size_t(got) * size_t(channels));
        if (result != 0)
            return result;
        // No frames and no error marks the end. Without this check the loop would never finish on
        // a whole file.
        if (got == 0)
            return 0;
    }
}


// Opening and decoding whole, as a sample is made: 0 only when both work.
int32_t OpenAndDecode(const std::vector<uint8_t>& bytes, int32_t type)
{
    // An exact-size copy: the address checks catch any read past it.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    DataSource source;
    source.data = exact.get();
    source.size = bytes.size();
    // Declared after the copied bytes and therefore destroyed before them, so the decoder never
    // outlives the memory it reads.
    std::unique_ptr<SoundDecoder> decoder;
    if (const int32_t result = OpenDecoder(source, type, 0, 0, &decoder); result != 0)
        return result;
    const DecodedFormat& format = decoder->Format();
    EXPECT_GT(format.channels, 0);
    EXPECT_GT(format.frequency, 0);
    std::vector<float> samples;
    const int32_t result = DecodeAll(*decoder, &samples);
    // Checked even when decoding failed: a damaged file must not give more frames than its format
    // announced. Samples are interleaved, so dividing by the channel count gives frames.
    EXPECT_LE(samples.size() / size_t(format.channels), size_t(format.lengthFrames));
    return result;
}

// One row of the format table: how to write the file, what to tell the decoder, and what it must
// report. The suggested and the reported type are separate because 0 asks the decoder to find the
// type itself.
struct FormatCase {
    const char* name;
    int sndfileFormat;      // 0: not written by libsndfile
    int32_t suggestedType;  // what the caller passes
    int32_t type;           // what the decoder reports
    int rate;
    int channels;
    int32_t bits;
    uint32_t lengthSlack;   // frames the codec may add or drop
    // A fraction of the expected level: 0.05 allows about 0.018 around 0.354.
    double rmsTolerance;    // relative
    // In Hz and absolute, unlike the level: 0.5 accepts 999.5 to 1000.5 for the 1000 Hz tone.
    double frequencyTolerance;
};

// Lossless rows must match in length exactly and in level to a thousandth; the lossy ones get
// wider tolerances. Vorbis still has to keep the exact length, while an MPEG row at 44100 Hz may
// report 42948 to 45252 frames. The rows with a suggested type check that the type is taken and
// reported back, so MP3 data opened as the hardware decoder does not report MPEG.
// SoundsReportWhatTheirFilesHold uses the rows of type 0 again.
const FormatCase kFormats[] = {
    {"WAV 16-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, kSoundTypeWAV, 44100, 1, 16, 0, 0.001, 0.5},
    {"WAV 16-bit stereo given", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSoundTypeWAV, kSoundTypeWAV, 48000, 2, 16, 0, 0.001, 0.5},
    {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 0, kSoundTypeAIFF, 22050, 2, 16, 0, 0.001, 0.5},
    {"AIFF 24-bit", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 0, kSoundTypeAIFF, 44100, 1, 24, 0, 0.001, 0.5},
    {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0, kSoundTypeFLAC, 48000, 1, 16, 0, 0.001, 0.5},
    {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, kSoundTypeOggVorbis, 44100, 1, 16, 0, 0.05, 1.0},
    {"Ogg Vorbis stereo given", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kSoundTypeOggVorbis, kSoundTypeOggVorbis, 48000, 2, 16, 0, 0.05, 1.0},
    {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0, kSoundTypeMPEG, 44100, 1, 16, 1152, 0.05, 1.0},
    {"MP2", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_II, 0, kSoundTypeMPEG, 48000, 2, 16, 1152, 0.05, 1.0},
    {"MP3 as the hardware decoder", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kSoundTypeHardwareDecoder,
     kSoundTypeHardwareDecoder, 48000, 2, 16, 1152, 0.05, 1.0},
};

std::vector<uint8_t> Tone(const FormatCase& format)
{
    // The rate goes both to the encoder and to the sine; if the two differed, the tone would come
    // back at another pitch.
    return Encode(format.sndfileFormat, format.rate, format.channels,
                  Sine(kTone, format.rate, format.channels, kSeconds, kAmplitude));
}

// Looks at each channel by itself, so a silent or damaged channel cannot hide behind a good one.
// Level alone would not notice a wrong rate or skipped samples, hence the second measure: counted
// zero crossings turned into a frequency with the given rate.
void ExpectTone(const std::vector<float>& samples, int channels, int rate, double rmsTolerance, double frequencyTolerance)
{
    for (int c = 0; c < channels; ++c) {
        EXPECT_NEAR(Rms(samples, channels, c), kAmplitude / std::sqrt(2.0), rmsTolerance * kAmplitude / std::sqrt(2.0))
            << "channel " << c;
        EXPECT_NEAR(ZeroCrossingFrequency(samples, channels, c, rate), kTone, frequencyTolerance) << "channel " << c;
    }
}

class SoundDecoderFormats : public testing::TestWithParam<FormatCase> {};


TEST_P(SoundDecoderFormats, LoadWithTheirFormatAndKeepTheTone)
{
    const FormatCase& format = GetParam();
    // Whether a format can be written depends on how libsndfile was built, so a missing encoder
    // skips the row instead of failing it.
    if (!CanWrite(format.sndfileFormat, format.rate, format.channels))
        GTEST_SKIP() << "this libsndfile cannot write " << format.name;
    const std::vector<uint8_t> bytes = Tone(format);
    // libsndfile checks MPEG formats against its encoder library, which
    // may write only some layers (Debian's lame: layer III alone).
    if (bytes.empty() && (format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG)
        GTEST_SKIP() << "this libsndfile's encoder does not write " << format.name;
    ASSERT_FALSE(bytes.empty());

    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenDecoder(Memory(bytes), format.suggestedType, 0, 0, &decoder), 0);
    const DecodedFormat& decoded = decoder->Format();
    EXPECT_EQ(decoded.type, format.type);
    EXPECT_EQ(decoded.channels, format.channels);
    EXPECT_EQ(decoded.frequency, format.rate);
    EXPECT_EQ(decoded.bits, format.bits);
    // One second of sound, so the expected frame count equals the rate, for example 22050 for the
    // AIFF row.
    const uint32_t frames = uint32_t(kSeconds * format.rate);
    EXPECT_NEAR(double(decoded.lengthFrames), double(frames), double(format.lengthSlack));

    std::vector<float> samples;
    ASSERT_EQ(DecodeAll(*decoder, &samples), 0);
    // The slack applies to the announced length only. Whatever length the decoder announced, it
    // must then deliver exactly that many frames, also for MPEG.
    EXPECT_EQ(samples.size(), size_t(decoded.lengthFrames) * size_t(format.channels));
    ExpectTone(samples, format.channels, format.rate, format.rmsTolerance, format.frequencyTolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundDecoderFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "WAV 16-bit" becomes WAV_16_bit. Names in the table must still
                             // differ after this replacement, since duplicate test names are
                             // refused.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(SoundDecoder, RawPcmTakesTheGivenRateAndChannels)
{
    const std::vector<float> tone = Sine(kTone, 32000, 2, kSeconds, kAmplitude);
    // Raw samples have no header, so rate and channels can come only from the caller. The length
    // follows from the byte count: 128000 bytes at 2 channels of 2 bytes are 32000 frames.
    const std::vector<uint8_t> bytes = RawPcm16(tone);
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenDecoder(Memory(bytes), kSoundTypeRaw, 32000, 2, &decoder), 0);
    EXPECT_EQ(decoder->Format().type, kSoundTypeRaw);
    EXPECT_EQ(decoder->Format().channels, 2);
    EXPECT_EQ(decoder->Format().frequency, 32000);
    EXPECT_EQ(decoder->Format().bits, 16);
    EXPECT_EQ(decoder->Format().format, kSampleFormatPCM16);
    EXPECT_EQ(decoder->Format().lengthFrames, 32000u);
    std::vector<float> samples;
    ASSERT_EQ(DecodeAll(*decoder, &samples), 0);
    ExpectTone(samples, 2, 32000, 0.001, 0.5);
}

TEST(SoundDecoder, RawPcmWithoutRateOrChannelsIsRefused)
{
    const std::vector<uint8_t> bytes = RawPcm16(Sine(kTone, 32000, 1, 0.1, kAmplitude));
    // A missing rate, missing channels, both missing and a negative rate: each must answer 37 and
    // leave the pointer null, since nothing in the data could fill the gap.
    for (auto [rate, channels] : {std::pair{0, 1}, std::pair{32000, 0}, std::pair{0, 0}, std::pair{-5, 2}}) {
        std::unique_ptr<SoundDecoder> decoder;
        EXPECT_EQ(OpenDecoder(Memory(bytes), kSoundTypeRaw, rate, channels, &decoder), 37) << rate << " " << channels;
        EXPECT_EQ(decoder, nullptr);
    }
}

TEST(SoundDecoder, ModuleBuiltByteByByteLoadsAndPlaysItsTone)
{
    const std::vector<uint8_t> bytes = SmallMod();
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenDecoder(Memory(bytes), 0, 0, 0, &decoder), 0);
    const DecodedFormat& format = decoder->Format();
    EXPECT_EQ(format.type, kSoundTypeMOD);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.frequency, 48000);
    // The length in seconds may be off by 0.03, which is 1440 frames at 48000 Hz.
    EXPECT_NEAR(format.lengthFrames / 48000.0, kModSongSeconds, 0.03);
    std::vector<float> samples;
    ASSERT_EQ(DecodeAll(*decoder, &samples), 0);
    EXPECT_EQ(samples.size(), size_t(format.lengthFrames) * 2);
    // The mono mix: the module's channels are panned apart.
    std::vector<float> mono(samples.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = samples[2 * i] + samples[2 * i + 1];
    // The level only has to clear a floor that tells sound from silence; the pitch carries the
    // real check, within 1.5 percent.
    EXPECT_GT(Rms(mono, 1, 0), 0.05);
    EXPECT_NEAR(ZeroCrossingFrequency(mono, 1, 0, 48000), kModToneFrequency, kModToneFrequency * 0.015);
}

// An MPEG stream behind bytes that are no header: type 0 finds nothing
// (25), the type given as MPEG searches on to the first frame.
TEST(SoundDecoder, MpegBehindUnknownBytesOpensOnlyAsMpeg)
{
    if (!CanWrite(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1))
        GTEST_SKIP() << "this libsndfile cannot write MP3";
    // An MPEG frame header starts with a run of set bits, which bytes of 0x20 cannot form, so no
    // frame can seem to begin inside the filler.
    std::vector<uint8_t> bytes(300, 0x20);
    const std::vector<uint8_t> mp3 =
        Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, Sine(kTone, 44100, 1, kSeconds, kAmplitude));
    bytes.insert(bytes.end(), mp3.begin(), mp3.end());
    std::unique_ptr<SoundDecoder> decoder;
    EXPECT_EQ(OpenDecoder(Memory(bytes), 0, 0, 0, &decoder), 25);
    // The pointer left by the refused open is used again: a failed OpenDecoder must not spoil a
    // later one with the same bytes.
    ASSERT_EQ(OpenDecoder(Memory(bytes), kSoundTypeMPEG, 0, 0, &decoder), 0);
    std::vector<float> samples;
    ASSERT_EQ(DecodeAll(*decoder, &samples), 0);
    ExpectTone(samples, 1, 44100, 0.05, 1.0);
}

TEST(SoundDecoder, UnknownBytesOfTypeZeroAnswerUnsupportedFormat)
{
    // 2000 bytes reach beyond offset 1080, where a module has its signature, so the text is
    // refused for what it holds and not for being too short to look at. The empty source covers
    // that other case and gets the same answer.
    const std::vector<uint8_t> text(2000, 'x');
    std::unique_ptr<SoundDecoder> decoder;
    EXPECT_EQ(OpenDecoder(Memory(text), 0, 0, 0, &decoder), 25);
    EXPECT_EQ(OpenDecoder(Memory({}), 0, 0, 0, &decoder), 25);
    EXPECT_EQ(decoder, nullptr);
}

// An undamaged file together with what a test needs to damage it. The type is the one the file
// really has; the tests pass it as the suggestion and compare it with 0, where the decoder has to
// recognise the data alone.
struct DamageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t type;
    // Byte ranges where any flipped bit must be refused: signatures, chunk
    // names, and for Ogg every byte (its pages carry checksums).
    std::vector<std::pair<size_t, size_t>> checkedBytes;
};

std::vector<DamageCase> DamageCases()
{
    const std::vector<float> mono = Sine(kTone, 44100, 1, kSeconds, kAmplitude);
    // The ranges are half-open. WAV leaves out bytes 4 to 7, the RIFF size field, and takes 8 to
    // 15, the WAVE name and the chunk name after it; AIFF does the same with its FORM size. The
    // module's range is its four signature bytes.
    std::vector<DamageCase> cases = {
        {"WAV", Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, mono), kSoundTypeWAV, {{0, 4}, {8, 16}}},
        {"AIFF", Encode(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1, mono), kSoundTypeAIFF, {{0, 4}, {8, 12}}},
        {"FLAC", Encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, mono), kSoundTypeFLAC, {{0, 4}}},
        {"Ogg Vorbis", Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, mono), kSoundTypeOggVorbis, {{0, 4096}}},
        {"MOD", SmallMod(), kSoundTypeMOD, {{1080, 1084}}},
    };
    // MPEG frames carry no check: a flipped bit plays, or the decoder
    // searches on to the next frame.
    if (CanWrite(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1))
        cases.push_back({"MP3", Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, mono), kSoundTypeMPEG, {}});
    return cases;
}


TEST(SoundDecoderBadInput, TruncatedFilesGiveNoSound)
{
    for (const DamageCase& file : DamageCases()) {
        // The first two cuts leave little more than a header. Half of the WAV file still has its
        // whole header, so there the missing samples must raise the error, either at opening or
        // while decoding. Both ways count, because OpenAndDecode returns the first error of the
        // two steps.
        for (size_t cut : {size_t(12), size_t(40), file.bytes.size() / 2}) {
            const std::vector<uint8_t> truncated(file.bytes.begin(), file.bytes.begin() + long(cut));
            for (int32_t type : {0, file.type})
                EXPECT_NE(OpenAndDecode(truncated, type), 0) << file.name << " cut to " << cut << " as type " << type;
        }
    }
}

TEST(SoundDecoderBadInput, FlippedBitsInCheckedBytesGiveNoSound)
{
    for (const DamageCase& file : DamageCases()) {
        for (auto [from, to] : file.checkedBytes) {
            // The upper limit is clipped to the file size, so the Ogg range of 4096 bytes also
            // works on a shorter file.
            for (size_t at = from; at < std::min(to, file.bytes.size()); ++at) {
                std::vector<uint8_t> flipped = file.bytes;
                // Exactly one bit changes. In a WAV file the first byte goes from R (0x52) to B
                // (0x42), so RIFF reads BIFF and must be refused.
                flipped[at] ^= 0x10;
                EXPECT_NE(OpenAndDecode(flipped, file.type), 0) << file.name << " flipped at " << at;
            }
        }
    }
}

// Anywhere else a flip may still decode (sample data has no check): then
// the format is sane and the frames stay within the length (OpenAndDecode
// checks both), and nothing reads past the bytes.
TEST(SoundDecoderBadInput, FlippedBitsAnywhereDecodeWithinBoundsOrAreRefused)
{
    for (const DamageCase& file : DamageCases()) {
        // Every byte of the first 512 is tried, where the headers lie, and then every 97th to keep
        // the run short. A file of 10000 bytes gives 512 + 98 = 610 positions, each with two
        // flips.
        for (size_t at = 0; at < file.bytes.size(); at += at < 512 ? 1 : 97) {
            for (uint8_t bit : {uint8_t(0x01), uint8_t(0x80)}) {
                std::vector<uint8_t> flipped = file.bytes;
                flipped[at] ^= bit;
                // The answer is dropped because both success and refusal are allowed here. The
                // checks are the expectations inside OpenAndDecode and the exact-size buffer it
                // reads from.
                OpenAndDecode(flipped, file.type);
            }
        }
    }
}

TEST(SoundDecoderBadInput, RandomBytesGiveNoSound)
{
    // A fixed seed makes each run use the same bytes, so a failing round can be repeated. The
    // generator runs on through all files, so changing the list of cases changes the noise of the
    // later ones.
    std::mt19937 random(101);
    for (const DamageCase& file : DamageCases()) {
        for (int round = 0; round < 20; ++round) {
            std::vector<uint8_t> noise(file.bytes.size());
            for (uint8_t& byte : noise)
                byte = uint8_t(random());
            for (int32_t type : {0, file.type})
                EXPECT_NE(OpenAndDecode(noise, type), 0) << file.name << " round " << round << " as type " << type;
        }
    }
}

// A download seen through the user file callbacks, as web sounds are read:
// open answers 54 before any byte arrived; read answers 54 past the arrived
// bytes and 22 when it copies fewer than asked, or, with `dryAnswer` 54,
// 54 when it stops at the arrived end before the whole file.
struct Download {
    std::vector<uint8_t> bytes;
    // How many bytes from the start can be read so far. A test raises it to let more of the file
    // arrive; it must not exceed the size of bytes, because Read copies up to this mark.
    size_t arrived = 0;
    // When false, Open gives 0xFFFFFFFF as the file size, as for a server that does not state a
    // length.
    bool announceSize = true;
    int32_t dryAnswer = 22;
    // Bytes a read claims beyond what it copied (a faulty callback).
    uint32_t overclaim = 0;
    size_t position = 0;
    // The highest offset handed out so far. Seeking back does not lower it, unlike position.
    size_t furthestRead = 0;
    // Only opens that succeeded are counted, so equal counts mean that each handle given out was
    // closed.
    int opens = 0;
    int closes = 0;

    // The user pointer and the handle are the same Download, so this cast serves Open, which gets
    // the user pointer, and the other callbacks, which use the handle.
    static Download& Of(void* user) { return *static_cast<Download*>(user); }
    static int32_t Open(const char*, uint32_t* fileSize, void** handle, void* user)
    {
        Download& download = Of(user);
        if (download.arrived == 0)
            return 54;
        *fileSize = download.announceSize ? uint32_t(download.bytes.size()) : 0xFFFFFFFFu;
        *handle = &download;
        // A new open reads from the first byte again, while arrived stays: bytes that have come in
        // are not lost by reopening.
        download.position = 0;
        ++download.opens;
        return 0;
    }
    static int32_t Close(void* handle, void*)
    {
        ++Of(handle).closes;
        return 0;
    }
    static int32_t Read(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
    {
        Download& download = Of(handle);
        // Nothing is left to give but more is still to come. This returns before buffer and
        // bytesRead are touched, so a caller must not rely on a count after 54.
        if (download.position >= download.arrived && download.arrived < download.bytes.size())
            return 54;
        // The inner minimum keeps the unsigned subtraction from wrapping. With 2000 bytes arrived,
        // position 1500 and 4096 asked, 500 are copied and position becomes 2000.
        const size_t count = std::min<size_t>(size, download.arrived - std::min(download.position, download.arrived));
        std::memcpy(buffer, download.bytes.data() + download.position, count);
        download.position += count;
        download.furthestRead = std::max(download.furthestRead, download.position);
        *bytesRead = uint32_t(count) + download.overclaim;
        // A short read in the middle of the download gives dryAnswer, although bytes were copied.
        // Once the whole file is there, a short read means its end and gives 22.
        if (count < size && download.arrived < download.bytes.size())
            return download.dryAnswer;
        return count < size ? 22 : 0;
    }
    static int32_t Seek(void* handle, uint32_t position, void*)
    {
        Download& download = Of(handle);
        // Seeking exactly to the arrived mark is allowed; the next read then answers 54, or 22 at
        // the end of the whole file. A refused seek leaves the position as it was.
        if (position > download.arrived)
            return 20;
        download.position = position;
        return 0;
    }

    DataSource Source()
    {
        DataSource source;
        source.kind = DataSource::kCallbacks;
        source.path = "download";
        source.callbacks = {&Open, &Close, &Read, &Seek};
        // The source points back to this object, so the Download must neither move nor go away
        // while a decoder made from it exists.
        source.userData = this;
        return source;
    }
};

// Reads a stream to its end, letting `step` more bytes arrive whenever the
// decoder answers 54; counts those answers.
int32_t DecodeArriving(SoundDecoder& decoder, Download& download, size_t step, std::vector<float>* samples, int* dry)
{
    const int channels = decoder.Format().channels;
    // The limit ends the test if the decoder keeps answering without ever finishing; that case
    // gives -1 below, which no test accepts.
    for (int reads = 0; reads < 100000; ++reads) {
        const size_t at = samples->size();
        samples->resize(at + 1024 * size_t(channels));
        uint32_t got = 0;
        const int32_t result = decoder.Read(samples->data() + at, 1024, &got);
        // Frames can come together with a 54, so they are kept before the answer is examined.
        // Dropping them would leave a gap in the tone at each refill.
        samples->resize(at + size_t(got) * size_t(channels));
        if (result == 54) {
            ++*dry;
            // Stops at the full size, so further refills change nothing once everything has
            // arrived.
            download.arrived = std::min(download.bytes.size(), download.arrived + step);
            continue;
        }
        if (result != 0 || got == 0)
            return result;
    }
    return -1;
}

std::vector<uint8_t> WavTone(int rate, int channels)
{
    return Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, channels, Sine(kTone, rate, channels, kSeconds, kAmplitude));
}


TEST(SoundDecoderSources, FilePathWholeOrAPartOfIt)
{
    const std::vector<uint8_t> wav = WavTone(44100, 1);
    TemporaryFolder folder;
    const std::string whole = folder.Path() + "/tone.wav";
    const std::string inside = folder.Path() + "/companion.resource";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the decoder opens the file.
    std::ofstream(whole, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), long(wav.size()));
    {
        // The inner block closes this file before it is read. The letters before and after the WAV
        // data would spoil the header or add frames if offset or length were ignored.
        std::ofstream out(inside, std::ios::binary);
        out << std::string(1000, 'a');
        out.write(reinterpret_cast<const char*>(wav.data()), long(wav.size()));
        out << std::string(500, 'b');
    }
    DataSource path;
    path.kind = DataSource::kPath;
    path.path = whole;
    DataSource part = path;
    part.path = inside;
    // Offset and length select the WAV data alone: it starts after the 1000 leading letters and
    // ends before the 500 trailing ones.
    part.fileOffset = 1000;
    part.length = wav.size();
    for (const DataSource& source : {path, part}) {
        std::unique_ptr<SoundDecoder> decoder;
        ASSERT_EQ(OpenDecoder(source, 0, 0, 0, &decoder), 0) << source.path;
        EXPECT_EQ(decoder->Format().type, kSoundTypeWAV);
        EXPECT_EQ(decoder->Format().lengthFrames, 44100u);
        std::vector<float> samples;
        ASSERT_EQ(DecodeAll(*decoder, &samples), 0);
        ExpectTone(samples, 1, 44100, 0.001, 0.5);
    }
    DataSource missing = path;
    missing.path = folder.Path() + "/none.wav";
    std::unique_ptr<SoundDecoder> decoder;
    EXPECT_EQ(OpenDecoder(missing, 0, 0, 0, &decoder), 23);
    // An offset far beyond the end of an existing file gets the same answer as a file that does
    // not exist.
    part.fileOffset = 5000000;
    EXPECT_EQ(OpenDecoder(part, 0, 0, 0, &decoder), 23);
}

TEST(SoundDecoderSources, CallbacksBeforeAnyByteAnswerNotReady)
{
    Download download;
    download.bytes = WavTone(44100, 1);
    std::unique_ptr<SoundDecoder> decoder;
    // Open itself refuses here, and its 54 has to reach the caller unchanged.
    EXPECT_EQ(OpenDecoder(download.Source(), 0, 0, 0, &decoder), 54);
    EXPECT_EQ(decoder, nullptr);
    download.arrived = 100;
    EXPECT_EQ(OpenDecoder(download.Source(), 0, 0, 0, &decoder), 54) << "the header has not all arrived";
    // With 100 bytes arrived Open succeeds and the failure comes later, so OpenDecoder has to
    // close the handle itself; no decoder is left that could do it.
    EXPECT_EQ(download.closes, download.opens);
}

// A stream plays what has arrived, answers 54 when it runs dry and goes on
// when more comes, until the whole tone is out.
TEST(SoundDecoderSources, StreamsGoOnWhenMoreBytesArrive)
{
    struct StreamCase {
        const char* name;
        std::vector<uint8_t> bytes;
        bool announceSize;
        int32_t dryAnswer;
        size_t step;
        uint32_t slack;
    };
    // With a known size a dry read may answer 22, since the size shows that more must follow. With
    // an unknown size 22 would look the same as the end of the file, so those rows answer 54. The
    // stereo WAV holds 176400 bytes of samples; starting from 2000 it takes 30 steps of 6000 to
    // bring them in.
    std::vector<StreamCase> cases = {
        {"WAV of known size", WavTone(44100, 2), true, 22, 6000, 0},
        {"WAV of unknown size", WavTone(44100, 1), false, 54, 7000, 0},
    };
    if (CanWrite(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1))
        for (bool announce : {true, false})
            cases.push_back({announce ? "MP3 of known size" : "MP3 of unknown size",
                             Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, Sine(kTone, 44100, 1, kSeconds, kAmplitude)),
                             announce, announce ? 22 : 54, 700, 1152});
    for (StreamCase& stream : cases) {
        SCOPED_TRACE(stream.name);
        // Declared before the decoder, so it is still there when the decoder closes its handle,
        // even if an assertion leaves the loop early.
        Download download;
        download.bytes = stream.bytes;
        download.announceSize = stream.announceSize;
        download.dryAnswer = stream.dryAnswer;
        download.arrived = 2000;
        std::unique_ptr<SoundDecoder> decoder;
        ASSERT_EQ(OpenDecoder(download.Source(), 0, 0, 0, &decoder), 0);
        const int channels = decoder->Format().channels;
        std::vector<float> samples;
        int dry = 0;
        EXPECT_EQ(DecodeArriving(*decoder, download, stream.step, &samples, &dry), 0);
        // Shows that the stream really ran dry several times; otherwise the test would pass
        // without trying what it is for.
        EXPECT_GT(dry, 2);
        // With no slack the extra 0.5 only makes the bound positive: a WAV stream must still give
        // exactly 44100 frames, none lost or doubled at a refill.
        EXPECT_NEAR(double(samples.size() / size_t(channels)), 44100.0, double(stream.slack) + 0.5);
        ExpectTone(samples, channels, 44100, 0.05, 1.0);
        // The decoder has to go first, because the handle is expected to be closed with it, once
        // and not at every refill.
        decoder.reset();
        EXPECT_EQ(download.closes, 1);
        EXPECT_LE(download.furthestRead, download.bytes.size());
    }
}

TEST(SoundDecoderSources, ACallbackClaimingMoreThanAskedIsHeldToWhatWasAsked)
{
    Download download;
    download.bytes = WavTone(8000, 1);
    download.arrived = download.bytes.size();
    // A read that copies 1000 bytes claims 5096. Taken at its word, the decoder would pass on
    // memory that was never filled.
    download.overclaim = 4096;
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenDecoder(download.Source(), kSoundTypeWAV, 0, 0, &decoder), 0);
    std::vector<float> samples;
    DecodeAll(*decoder, &samples);
    // The file holds one second of mono at 8000 Hz, so more than 8000 samples would mean that
    // claimed bytes were decoded. How the decoding ends is left open.
    EXPECT_LE(samples.size(), 8000u);
}

TEST(SoundDecoderSeek, LandsOnTheFrameOrRefusesBeyondTheEnd)
{
    const std::vector<uint8_t> wav = WavTone(44100, 1);
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenDecoder(Memory(wav), 0, 0, 0, &decoder), 0);
    std::vector<float> whole;
    ASSERT_EQ(DecodeAll(*decoder, &whole), 0);
    // Called after the decoder has reached its end, so the seek must also clear that state. The
    // 14100 samples from frame 30000 on must equal those of the full pass, which shows that it
    // lands on the exact frame.
    ASSERT_EQ(decoder->Seek(30000), 0);
    std::vector<float> tail;
    ASSERT_EQ(DecodeAll(*decoder, &tail), 0);
    ASSERT_EQ(tail.size(), whole.size() - 30000);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.begin() + 30000));
    // The tone has 44100 frames, so this is the first position beyond its end.
    EXPECT_EQ(decoder->Seek(44101), 20);

    const std::vector<uint8_t> mod = SmallMod();
    // Opening into the same pointer replaces the WAV decoder. The module is tried at its start and
    // beyond its end only.
    ASSERT_EQ(OpenDecoder(Memory(mod), 0, 0, 0, &decoder), 0);
    EXPECT_EQ(decoder->Seek(0), 0);
    EXPECT_EQ(decoder->Seek(decoder->Format().lengthFrames + 1), 20);
}

// A silent kit to make sounds with.
class SilentKit {
public:
    SilentKit()
    {
        EXPECT_EQ(SoundKit::System::Create(&m_System), kOk);
        // The output is set before Init, so the system starts up silent and the tests need no
        // sound hardware.
        EXPECT_EQ(m_System->SetOutput(kOutputNoSound), kOk);
        EXPECT_EQ(m_System->Init(100, kInitNormal, nullptr), kOk);
    }
    // Sounds made through Create should be released before this object goes, since they belong to
    // the system released here.
    ~SilentKit() { m_System->Release(); }

    // The kit's answer for the bytes made into a sound of `create`; the sound
    // is released again.
    int32_t Create(const std::vector<uint8_t>& bytes, int32_t type, uint32_t create, Sound** made = nullptr)
    {
        CreateSoundInfo info;
        // The kit gets a bare pointer to the bytes, so the size has to travel in the info.
        info.length = uint32_t(bytes.size());
        info.suggestedSoundType = type;
        Sound* sound = nullptr;
        const int32_t result = m_System->CreateSound(reinterpret_cast<const char*>(bytes.data()),
                                                     kModeOpenMemory | kModeSoftware | kMode2D | create, &info, &sound);
        // A refused sound must leave the pointer null, so that callers and the release below never
        // touch a half-made one.
        if (result != kOk)
            EXPECT_EQ(sound, nullptr);
        // With `made` the caller takes over the sound and has to release it; on failure it
        // receives null.
        if (made != nullptr)
            *made = sound;
        else if (sound != nullptr)
            sound->Release();
        return result;
    }
    SoundKit::System* Kit() { return m_System; }

private:
    SoundKit::System* m_System = nullptr;
};


// Through the kit: a sample of damaged bytes is not made, and the kit
// answers the decoder's error; a compressed sample is refused at once or
// plays without harm.
TEST(SoundKitBadInput, DamagedBytesMakeNoSample)
{
    SilentKit kit;
    for (const DamageCase& file : DamageCases()) {
        SCOPED_TRACE(file.name);
        Sound* sound = nullptr;
        // The undamaged file must work first. Otherwise the refusals below would prove nothing
        // about the damage.
        ASSERT_EQ(kit.Create(file.bytes, 0, kModeCreateSample, &sound), kOk);
        uint32_t length = 0;
        EXPECT_EQ(sound->GetLength(&length, kTimeUnitPCM), kOk);
        EXPECT_GT(length, 0u);
        sound->Release();

        const std::vector<uint8_t> truncated(file.bytes.begin(), file.bytes.begin() + long(file.bytes.size() / 2));
        const std::vector<uint8_t> noise = [&] {
            std::vector<uint8_t> bytes(file.bytes.size());
            // Seeded inside the lambda, so the noise of a file does not depend on the files before
            // it, unlike in RandomBytesGiveNoSound.
            std::mt19937 random(7);
            for (uint8_t& byte : bytes)
                byte = uint8_t(random());
            return bytes;
        }();
        for (const std::vector<uint8_t>* damaged : {&truncated, &noise}) {
            for (int32_t type : {0, file.type}) {
                EXPECT_NE(kit.Create(*damaged, type, kModeCreateSample), kOk) << "type " << type;
                Sound* compressed = nullptr;
                // The damage may go unnoticed when a compressed sample is made, so both answers
                // are allowed here. If one is made, playing it and mixing eight blocks must still
                // answer kOk.
                if (kit.Create(*damaged, type, kModeCreateCompressedSample, &compressed) == kOk) {
                    Channel channel;
                    EXPECT_EQ(kit.Kit()->PlaySound(compressed, false, &channel), kOk);
                    EXPECT_EQ(kit.Kit()->MixBlocks(8), kOk);
                    compressed->Release();
                }
            }
        }
    }
}

// A looping sound starts over with Seek(0): the second pass gives the
// frames of the first (a module its length and its tone, the player's
// state of the first pass aside).
TEST(SoundDecoderSeek, BackToTheStartGivesTheSoundAgain)
{
    for (const DamageCase& file : DamageCases()) {
        SCOPED_TRACE(file.name);
        std::unique_ptr<SoundDecoder> decoder;
        ASSERT_EQ(OpenDecoder(Memory(file.bytes), 0, 0, 0, &decoder), 0);
        std::vector<float> first;
        std::vector<float> second;
        ASSERT_EQ(DecodeAll(*decoder, &first), 0);
        // The first pass ran to the end, so Seek(0) has to undo that. In Vorbis and MP3 each block
        // is blended with the one before it, so the exact match below also needs the leftovers of
        // the first pass cleared.
        ASSERT_EQ(decoder->Seek(0), 0);
        ASSERT_EQ(DecodeAll(*decoder, &second), 0);
        ASSERT_EQ(second.size(), first.size());
        // Only a module may differ in single samples; the level of its first channel must stay
        // within one percent, and its length was already compared above.
        if (file.type == kSoundTypeMOD)
            EXPECT_NEAR(Rms(second, 2, 0), Rms(first, 2, 0), 0.01 * Rms(first, 2, 0));
        else
            EXPECT_EQ(second, first);
    }
}

// A stream through the callbacks starts over from its first byte; other
// positions are out of its reach.
TEST(SoundDecoderSeek, AStreamStartsOverFromItsFirstByte)
{
    if (!CanWrite(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1))
        GTEST_SKIP() << "this libsndfile cannot write MP3";
    Download download;
    download.bytes = Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1, Sine(kTone, 44100, 1, kSeconds, kAmplitude));
    // Everything has arrived, so no read answers 54 and only the seeking is tested.
    download.arrived = download.bytes.size();
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenDecoder(download.Source(), kSoundTypeMPEG, 0, 0, &decoder), 0);
    // The length stays unknown although Open gave the file size: an MPEG stream read through
    // callbacks does not learn its frame count on opening.
    EXPECT_EQ(decoder->Format().lengthFrames, kUnknownLength);
    std::vector<float> first;
    std::vector<float> second;
    ASSERT_EQ(DecodeAll(*decoder, &first), 0);
    // The refusal must leave the decoder usable, since the seek to the start comes right after it.
    EXPECT_EQ(decoder->Seek(1000), 20);
    ASSERT_EQ(decoder->Seek(0), 0);
    ASSERT_EQ(DecodeAll(*decoder, &second), 0);
    EXPECT_EQ(second, first);
    ExpectTone(second, 1, 44100, 0.05, 1.0);
}

// Through the kit: each format made into a sample and a compressed sample
// reports its type, channels, bits, rate and length as the decoder reads
// them, and the module too.
TEST(SoundKitFormats, SoundsReportWhatTheirFilesHold)
{
    SilentKit kit;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Rows with a suggested type repeat a format already covered, and the sounds below are made
    // with type 0, so those rows are left out.
    for (const FormatCase& format : kFormats)
        if (format.suggestedType == 0 && CanWrite(format.sndfileFormat, format.rate, format.channels))
            files.emplace_back(format.name, Tone(format));
    files.emplace_back("MOD", SmallMod());
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // CanWrite may say yes and the encoder still give nothing, as with MPEG layers it lacks;
        // such files are passed over.
        if (bytes.empty())
            continue;
        std::unique_ptr<SoundDecoder> decoder;
        ASSERT_EQ(OpenDecoder(Memory(bytes), 0, 0, 0, &decoder), 0);
        // A decoder opened on the same bytes supplies the expected values, so the kit is held to
        // what the decoder reads, including an MPEG length that is not exactly one second.
        const DecodedFormat& expected = decoder->Format();
        for (uint32_t create : {kModeCreateSample, kModeCreateCompressedSample}) {
            Sound* sound = nullptr;
            ASSERT_EQ(kit.Create(bytes, 0, create, &sound), kOk);
            int32_t type = 0;
            int32_t format = 0;
            int channels = 0;
            int bits = 0;
            float frequency = 0.0f;
            uint32_t length = 0;
            EXPECT_EQ(sound->GetFormat(&type, &format, &channels, &bits), kOk);
            EXPECT_EQ(sound->GetDefaults(&frequency, nullptr, nullptr, nullptr), kOk);
            EXPECT_EQ(sound->GetLength(&length, kTimeUnitPCM), kOk);
            EXPECT_EQ(type, expected.type);
            EXPECT_EQ(channels, expected.channels);
            EXPECT_EQ(bits, expected.bits);
            // Comparing floats for equality works here because whole rates such as 22050, 44100
            // and 48000 have an exact float value.
            EXPECT_EQ(frequency, float(expected.frequency));
            EXPECT_EQ(length, expected.lengthFrames);
            sound->Release();
        }
    }
}

} // namespace sound_decoder_tests
