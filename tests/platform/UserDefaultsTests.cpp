/*
 * Checks how UserDefaults stores typed values in one file and what it does when that file is
 * missing, damaged, of the wrong sort or impossible to write. Most tests go through a store at a
 * path inside a temporary folder: they set values, call Synchronize, then open a second store on
 * the same path to see what reached the disk. The image test calls Encode and Decode directly,
 * without a file. Console capture counts the warnings, since a load reports trouble only by a
 * message and an empty store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "ConsoleCapture.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/System/ApplicationFolders.h"
#include "TemporaryFolder.h"

namespace {

// A file that cannot be opened also gives an empty string, so a caller that must tell the two
// apart has to check for existence itself.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Does not create the parent folder and reports no error; tests that need the folder make it
// first.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares values bit for bit, so NaN and -0.0 count as themselves.
bool SameValue(const UserDefaults::Value& a, const UserDefaults::Value& b)
{
    // Kinds must match before std::get below, which throws when the variant holds another
    // alternative.
    if (a.index() != b.index())
        return false;
    if (a.index() == UserDefaults::kReal)
        return std::memcmp(&std::get<double>(a), &std::get<double>(b), sizeof(double)) == 0;
    return a == b;
}

// Holds one value of each kind. Tests rely on there being exactly three entries.
UserDefaults::ValueMap SampleValues()
{
    UserDefaults::ValueMap values;
    values["count"] = int64_t{42};
    values["volume"] = 0.75;
    values["name"] = std::string("Player One");
    return values;
}

// Each test gets a new fixture and so a new temporary folder. The prefs folder inside it is not
// created here: a test either makes it or leaves that to the first successful save.
class UserDefaultsFile : public ::testing::Test {
protected:
    std::string FilePath() const { return m_Folder.Path() + "/prefs/UserDefaults.dat"; }

    // The entries of the store's folder other than the file itself.
    std::vector<std::filesystem::path> MovedAside() const
    {
        // The iterator throws if the prefs folder does not exist, so call this only once the
        // folder has been made.
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path() + "/prefs"))
            if (entry.path().filename() != "UserDefaults.dat")
                aside.push_back(entry.path());
        return aside;
    }

    TemporaryFolder m_Folder;
};

}  // namespace

TEST_F(UserDefaultsFile, ValuesOfEveryKindAndLengthSurviveARun)
{
    // The explicit length keeps the zero byte and the b after it; built from a plain C string the
    // key would end after the a.
    const std::string nulKey("a\0b", 3);
    const std::string longKey(300000, 'k');
    std::string binaryText(2 * 1024 * 1024, '\0');
    // As 131 is odd, the products modulo 256 run through all 256 byte values before repeating: 0,
    // 131, 6, 137 and so on. The text therefore holds zero bytes and bytes above 127.
    for (size_t i = 0; i < binaryText.size(); ++i)
        binaryText[i] = static_cast<char>(i * 131 % 256);

    struct Case {
        std::string key;
        UserDefaults::Value value;
    };
    // The key and text lengths run from zero to megabytes, and the numbers sit at the edges of
    // their types, where a conversion through text or a narrower type would lose something.
    const Case cases[] = {
        {"", std::string("empty key")},
        {nulKey, int64_t{7}},
        {longKey, std::string(longKey.rbegin(), longKey.rend()) + "v"},
        {"binary", binaryText},
        {"empty text", std::string()},
        {"min", std::numeric_limits<int64_t>::min()},
        {"max", std::numeric_limits<int64_t>::max()},
        {"negative zero", -0.0},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"tiny", std::numeric_limits<double>::denorm_min()},
        {"\xC3\xA9t\xC3\xA9 \xE2\x9C\x93", std::string("\xF0\x9F\x8F\x81")},
    };

    {
        // The inner scope destroys this store before the file is read again, so the second store
        // can get its values only from disk.
        UserDefaults store(FilePath());
        for (const Case& c : cases)
        {
            // Each kind has its own setter, so the variant is taken apart here; what is neither
            // integer nor real is text.
            if (const int64_t* integer = std::get_if<int64_t>(&c.value))
                store.SetInteger(c.key, *integer);
            else if (const double* real = std::get_if<double>(&c.value))
                store.SetReal(c.key, *real);
            else
                store.SetText(c.key, std::get<std::string>(c.value));
        }
        ASSERT_TRUE(store.Synchronize());
    }

    // Capture starts before the reload so that a warning printed while loading would show up in
    // the final check.
    ConsoleCapture console;
    UserDefaults reloaded(FilePath());
    EXPECT_EQ(reloaded.Count(), std::size(cases));
    for (const Case& c : cases)
    {
        const std::optional<UserDefaults::Value> value = reloaded.Find(c.key);
        // The message gives the key's length, not the key, because one key is 300000 bytes long
        // and another contains a zero byte.
        ASSERT_TRUE(value.has_value()) << "key of " << c.key.size() << " bytes";
        EXPECT_TRUE(SameValue(*value, c.value)) << "key of " << c.key.size() << " bytes";
    }
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(UserDefaultsFile, ALaterValueReplacesAnEarlierOneOfAnotherKind)
{
    UserDefaults store(FilePath());
    store.SetInteger("k", 3);
    store.SetText("k", "three");
    ASSERT_TRUE(store.Synchronize());
    // The store is a temporary that is gone after this statement; the optional holds its own
    // value, so it can still be used below.
    const std::optional<UserDefaults::Value> value = UserDefaults(FilePath()).Find("k");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::get<std::string>(*value), "three");
}

TEST_F(UserDefaultsFile, AMissingFileLoadsEmptyWithoutAMessage)
{
    ConsoleCapture console;
    UserDefaults store(FilePath());
    EXPECT_EQ(store.Count(), 0u);
    // A missing file is the normal first run, unlike a damaged one, so it must not produce a
    // warning.
    EXPECT_EQ(ConsoleCapture::Text(), "");
    // Nothing changed: nothing is written.
    EXPECT_TRUE(store.Synchronize());
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST_F(UserDefaultsFile, ADamagedFileIsKeptAsideLoadsEmptyWithOneWarningAndTheNextSaveStartsAfresh)
{
    const std::string good = UserDefaults::Encode(SampleValues());
    std::string flipped = good;
    // Flips a single bit in the middle of the image and leaves the length as it was.
    flipped[good.size() / 2] ^= 0x10;
    std::string wrongVersion = good;
    // Byte 8 comes straight after the eight signature bytes that the "signature only" case keeps.
    wrongVersion[8] = 2;
    std::string hugeCount = good;
    // Sets bytes 12 to 19 to 0xFF, the largest count eight bytes can express. Decoding must refuse
    // it rather than try to make room for that many entries.
    std::memset(&hugeCount[12], 0xFF, 8);

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 8)},
        {"truncated", good.substr(0, good.size() - 7)},
        {"one bit flipped", flipped},
        {"version 2", wrongVersion},
        {"huge entry count", hugeCount},
        {"trailing bytes", good + "x"},
        {"text", "count=42\nvolume=0.75\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder; otherwise files kept aside in earlier rounds
        // would break the check for exactly one.
        std::filesystem::remove_all(m_Folder.Path() + "/prefs");
        std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path());
        WriteFile(FilePath(), c.bytes);
        ConsoleCapture console;
        UserDefaults store(FilePath());
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_EQ(ConsoleCapture::Count("could not be read and was ignored"), 1u) << ConsoleCapture::Text();
        const std::vector<std::filesystem::path> aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. What follows the prefix is left open, and the message check below uses the name
        // actually found.
        EXPECT_EQ(aside[0].filename().string().rfind("UserDefaults.dat.unreadable-", 0), 0u) << aside[0];
        EXPECT_EQ(ReadFile(aside[0].string()), c.bytes) << "the unreadable bytes are kept as they were";
        EXPECT_EQ(ConsoleCapture::Count(("it was kept as '" + aside[0].string() + "'").c_str()), 1u)
            << ConsoleCapture::Text();

        // The damaged file has been moved away by now, so the save writes a new file holding this
        // key alone, and the bytes kept aside must stay as they were.
        store.SetInteger("fresh", 1);
        ASSERT_TRUE(store.Synchronize());
        UserDefaults::ValueMap reread;
        EXPECT_TRUE(UserDefaults::Decode(ReadFile(FilePath()), reread));
        EXPECT_EQ(reread.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0].string()), c.bytes);
    }
}

// What is at the path is checked before anything is read: a folder, a pipe
// without a writer, an endless device and an oversized file are each refused
// at once, kept aside, and never overwritten.
TEST_F(UserDefaultsFile, WhatIsNotASmallRegularFileIsRefusedBeforeReadingAndKept)
{
    const std::string prefs = m_Folder.Path() + "/prefs";
    // Makes a folder at the very path where the store expects its file.
    const auto makeFolder = [&] { std::filesystem::create_directories(FilePath()); };
    // Opening a pipe for reading normally waits for a writer, so a store that opened the path
    // before checking it would hang here.
    const auto makePipe = [&] { ASSERT_EQ(mkfifo(FilePath().c_str(), 0600), 0); };
    // The link leads to a device that never reports an end, so reading until end of file would not
    // finish.
    const auto makeDeviceLink = [&] { std::filesystem::create_symlink("/dev/zero", FilePath()); };
    const auto makeOversized = [&] {
        WriteFile(FilePath(), "");
        // One byte over the limit is the smallest size that must be refused. Growing the file this
        // way gives it that length without writing the bytes.
        std::filesystem::resize_file(FilePath(), UserDefaults::kMaxFileBytes + 1);  // sparse: nothing is written
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"folder", makeFolder}, {"pipe", makePipe}, {"link to /dev/zero", makeDeviceLink}, {"oversized", makeOversized}};
    for (const auto& [what, make] : cases)
    {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(prefs);
        std::filesystem::create_directories(prefs);
        make();
        ConsoleCapture console;
        UserDefaults store(FilePath());
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_EQ(ConsoleCapture::Count("could not be read and was ignored"), 1u) << ConsoleCapture::Text();
        // Listing the folder does not open its entries, so this works for the pipe and the device
        // link too.
        ASSERT_EQ(MovedAside().size(), 1u);
        store.SetInteger("fresh", 1);
        EXPECT_TRUE(store.Synchronize());
        // symlink_status does not follow links, so the path itself must now be a regular file. A
        // link still in place would fail the check whatever it points to.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(FilePath())));
    }
}

TEST(UserDefaultsImage, EveryTruncationAndEverySingleByteChangeIsRejected)
{
    const std::string good = UserDefaults::Encode(SampleValues());
    UserDefaults::ValueMap decoded;
    ASSERT_TRUE(UserDefaults::Decode(good, decoded));
    ASSERT_EQ(decoded.size(), 3u);

    // Covers lengths from 0 up to one byte short of the whole image; the full length was shown to
    // decode just above.
    for (size_t length = 0; length < good.size(); ++length)
    {
        // Starts with three entries so that a decode which clears or partly fills its output
        // before failing is noticed.
        UserDefaults::ValueMap values = SampleValues();
        EXPECT_FALSE(UserDefaults::Decode(std::string_view(good).substr(0, length), values)) << length;
        EXPECT_EQ(values.size(), 3u) << "a failed decode leaves the values alone";
    }
    for (size_t at = 0; at < good.size(); ++at)
    {
        std::string damaged = good;
        // XOR with a mask other than 0 changes the byte whatever its value: 0x00 becomes 0x5A and
        // 0x5A becomes 0x00.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        UserDefaults::ValueMap values;
        EXPECT_FALSE(UserDefaults::Decode(damaged, values)) << "byte " << at;
    }
}

TEST_F(UserDefaultsFile, SavingReplacesTheFileWithoutLeavingTemporaryFiles)
{
    UserDefaults store(FilePath());
    // The first save creates the file and the next two replace an existing one, so both paths are
    // checked for leftovers.
    for (int round = 0; round < 3; ++round)
    {
        store.SetInteger("round", round);
        ASSERT_TRUE(store.Synchronize());
    }
    const std::filesystem::path folder = std::filesystem::path(FilePath()).parent_path();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Comparing the full listing catches a leftover under any name, which looking for one known
    // temporary name would not.
    EXPECT_EQ(names, std::vector<std::string>{"UserDefaults.dat"});
    EXPECT_EQ(std::get<int64_t>(*UserDefaults(FilePath()).Find("round")), 2);
}

TEST_F(UserDefaultsFile, AnUnwritableFolderFailsTheSaveAndKeepsTheValues)
{
    // A regular file takes the folder's name, so the folder cannot be created. This fails even for
    // a user whom permissions would not stop.
    WriteFile(m_Folder.Path() + "/prefs", "a file where the folder should be");
    ConsoleCapture console;
    UserDefaults store(FilePath());
    store.SetText("k", "v");
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(ConsoleCapture::Count("could not be saved"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(std::get<std::string>(*store.Find("k")), "v");

    // Once the way is clear the pending change is written.
    std::filesystem::remove(m_Folder.Path() + "/prefs");
    // No value is set again before this call: the failed save must have left the change marked as
    // pending. Synchronize also returns true when there is nothing to write, so the next line
    // opens a new store to prove that the key reached the file.
    EXPECT_TRUE(store.Synchronize());
    EXPECT_TRUE(UserDefaults(FilePath()).Contains("k"));
}

TEST(UserDefaultsStandard, LivesInTheDocumentsFolderWhichIsCreatedOnSave)
{
    TemporaryFolder folder;
    const std::string documents = folder.Path() + "/Documents";
    // Set before the first use of the standard store here, because the expected path is built from
    // this folder. The folder itself does not exist yet; saving has to create it.
    SetDocumentsFolder(CoreString(documents.c_str()));
    UserDefaults& standard = UserDefaults::Standard();
    EXPECT_EQ(&standard, &UserDefaults::Standard());
    EXPECT_EQ(standard.GetFilePath(), documents + "/UserDefaults.dat");
    standard.SetInteger("k", 1);
    ASSERT_TRUE(standard.Synchronize());
    EXPECT_TRUE(std::filesystem::is_regular_file(documents + "/UserDefaults.dat"));
}

TEST(UserDefaultsStandard, WithoutADocumentsFolderValuesStayInMemoryAndSavingFails)
{
    SetDocumentsFolder("");
    ConsoleCapture console;
    UserDefaults& standard = UserDefaults::Standard();
    standard.SetReal("k", 2.5);
    EXPECT_EQ(std::get<double>(*standard.Find("k")), 2.5);
    EXPECT_FALSE(standard.Synchronize());
    EXPECT_EQ(ConsoleCapture::Count("no documents folder"), 1u);
}

TEST_F(UserDefaultsFile, ConcurrentWritersReadersAndSavesKeepEveryValue)
{
    UserDefaults store(FilePath());
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The key prefix holds the thread's number, so no two threads write the same key and the
        // final count is exact. The number is captured by value because the loop variable keeps
        // changing.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < kKeysPerThread; ++i)
            {
                const std::string key = "t" + std::to_string(t) + "." + std::to_string(i);
                store.SetInteger(key, i);
                EXPECT_TRUE(store.Contains(key));
                // True for 0, 50, 100 and 150, so each thread saves four times while the others
                // may be writing.
                if (i % 50 == 0)
                {
                    EXPECT_TRUE(store.Synchronize());
                }
            }
        });
    }
    // After the joins no thread touches the store, so the save that follows covers values set
    // after the last save inside the threads.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(store.Synchronize());
    UserDefaults reloaded(FilePath());
    // Four threads with 200 keys each give 800 entries; a lost update would lower the count.
    EXPECT_EQ(reloaded.Count(), static_cast<size_t>(kThreads * kKeysPerThread));
    EXPECT_EQ(std::get<int64_t>(*reloaded.Find("t3.199")), 199);
}
