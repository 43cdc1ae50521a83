/*
 * Checks where the shader binary cache puts its folder, what it says when it has none, and which
 * files in it count as entries. The folder and its messages are state of the whole process, so the
 * cases that depend on environment variables each run in a child process that reports through a
 * file. The other tests set the caches folder directly, open the cache and then ask for the folder
 * or a key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "ConsoleCapture.h"
#include "NamedPipe.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"
#include "TemporaryFolder.h"
#include "devices/gles/MesaGLES.h"

namespace fs = std::filesystem;

namespace {

// The two texts are searched for in the console output, so they have to match the cache's messages
// exactly.
const char* const kOff = "The shader binary cache is off: no caches folder is known";
// Stops at the quote before the path, so it counts this message for whatever folder is named.
const char* const kNotCreated = "The shader binary cache is off: its folder '";

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable (or removes it) for the object's life.
class EnvironmentValue {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; a string literal
    // does.
    EnvironmentValue(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        // The old value is copied before the variable is changed, because the text getenv returns
        // may not survive setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue()
    {
        // A variable that was not set before is removed again, not left as an empty string.
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

}  // namespace

// Child process: opens the cache folder twice in the environment it was given
// and writes to ORVANE_TEST_REPORT whether each open succeeded, the folder,
// and what reached the console.
TEST(ShaderBinaryCache, DISABLED_OpenTheFolderOfThisEnvironment)
{
    ConsoleCapture console;
    const bool first = OpenShaderBinaryCacheFolder();
    // The second open shows whether the message is repeated.
    const bool second = OpenShaderBinaryCacheFolder();
    // The two results print as digits, so the report starts with "11" or "00" on its first line.
    // The folder has the second line, empty when the cache is off, and the console text follows.
    // The parent reads the report by these positions.
    std::ofstream(std::getenv("ORVANE_TEST_REPORT")) << first << second << "\n"
                                                     << ShaderBinaryCacheFolder() << "\n"
                                                     << ConsoleCapture::Text();
}

// The folder is below $XDG_CACHE_HOME when that is absolute, else below
// $HOME/.cache when HOME is; the folders above it are made. Without either
// the cache is off, and says so once however often it is opened.
TEST(ShaderBinaryCache, TheFolderComesFromTheEnvironment)
{
    TemporaryFolder temporary;
    const std::string& root = temporary.Path();
    const std::string report = root + "/report";
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string folder;  // empty: off
    };
    const std::string fromXdg = root + "/xdg/orvane/OrvaneShaderCache/";
    const std::string fromHome = root + "/home/.cache/orvane/OrvaneShaderCache/";
    const std::vector<Case> cases = {
        {root + "/xdg", root + "/home", fromXdg},
        {"relative/cache", root + "/home", fromHome},
        {std::nullopt, root + "/home", fromHome},
        {root + "/xdg", std::nullopt, fromXdg},
        {"relative/cache", "relative/home", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_CACHE_HOME=" + c.xdg.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        // Both trees are removed before each case, so a folder found afterwards was made by that
        // case's child.
        fs::remove_all(root + "/xdg");
        fs::remove_all(root + "/home");
        int status = -1;
        {
            // The values are set around the child only, which inherits them; the end of the block
            // restores them before the checks run.
            const EnvironmentValue xdg("XDG_CACHE_HOME", c.xdg);
            const EnvironmentValue home("HOME", c.home);
            status = MesaGLES::RunInChildProcess("ShaderBinaryCache.DISABLED_OpenTheFolderOfThisEnvironment",
                                                 {"ORVANE_TEST_REPORT=" + report});
        }
        // A failed child may have left the report of the case before it, so the test stops here.
        ASSERT_EQ(status, 0);
        const std::string text = ReadText(report);
        const bool on = !c.folder.empty();
        EXPECT_EQ(text.substr(0, 3), on ? "11\n" : "00\n");
        // The compared length is the folder plus its newline; when the cache is off that is the
        // newline alone.
        EXPECT_EQ(text.substr(3, c.folder.size() + 1), c.folder + "\n");
        if (on)
            EXPECT_TRUE(fs::is_directory(c.folder));
        size_t said = 0;
        // Each search starts one character after the last match, so repeats are counted. Two opens
        // must give one message when off and none when on.
        for (size_t at = text.find(kOff); at != std::string::npos; at = text.find(kOff, at + 1))
            ++said;
        EXPECT_EQ(said, on ? 0u : 1u) << text;
    }
}

TEST(ShaderBinaryCache, ARelativeOrUnknownCachesFolderTurnsTheCacheOffSaidOnce)
{
    ConsoleCapture console;
    // Empty, relative and empty again: all three opens fail, yet the message is counted once for
    // the whole loop.
    for (const char* caches : {"", "relative/caches", ""}) {
        SetCachesFolder(caches);
        EXPECT_FALSE(OpenShaderBinaryCacheFolder()) << caches;
        EXPECT_EQ(ShaderBinaryCacheFolder(), "");
        EXPECT_FALSE(ProgramBinaryCacheHas("0123456789abcdef0123456789abcdef"));
    }
    EXPECT_EQ(ConsoleCapture::Count(kOff), 1u) << ConsoleCapture::Text();
}

TEST(ShaderBinaryCache, AFolderThatCannotBeMadeIsSaidOnceWithItsPathAndReason)
{
    TemporaryFolder caches;
    // A regular file stands where a folder is needed, so making anything below it fails with "Not
    // a directory".
    std::ofstream(caches.Path() + "/file") << "x";
    SetCachesFolder((caches.Path() + "/file/below").c_str());
    ConsoleCapture console;
    EXPECT_FALSE(OpenShaderBinaryCacheFolder());
    EXPECT_FALSE(OpenShaderBinaryCacheFolder());
    EXPECT_EQ(ShaderBinaryCacheFolder(), "");
    const std::string said = std::string(kNotCreated) + caches.Path() +
                             "/file/below/OrvaneShaderCache' could not be created: Not a directory";
    EXPECT_EQ(ConsoleCapture::Count(said), 1u) << ConsoleCapture::Text();
    // The count above checks the full text; this one also rules out a second message with another
    // path or reason.
    EXPECT_EQ(ConsoleCapture::Count(kNotCreated), 1u);

    // One failure does not turn the cache off for good: a new caches folder is tried afresh, and
    // its missing parents are made.
    SetCachesFolder((caches.Path() + "/made/later").c_str());
    EXPECT_TRUE(OpenShaderBinaryCacheFolder());
    EXPECT_EQ(ShaderBinaryCacheFolder(), caches.Path() + "/made/later/OrvaneShaderCache/");
    EXPECT_TRUE(fs::is_directory(ShaderBinaryCacheFolder()));
}

// Only a regular file within the bound, with at least the format word, is
// offered; nothing at the key's path blocks the look (a pipe without a writer
// is not waited on).
TEST(ShaderBinaryCache, OnlyRegularFilesWithinTheBoundAreOffered)
{
    TemporaryFolder caches;
    SetCachesFolder(caches.Path().c_str());
    ASSERT_TRUE(OpenShaderBinaryCacheFolder());
    const std::string folder = ShaderBinaryCacheFolder();
    // This entry is valid by itself and serves as the target of the link case, so there only the
    // link can be the reason for refusal.
    const std::string good = folder + "good";
    std::ofstream(good, std::ios::binary) << "fmt0binary";

    struct Case {
        const char* what;
        void (*make)(const std::string& path, const std::string& good);
        bool offered;
    };
    // The sizes sit on the edges of the rule: "fmt0" is four bytes and just enough, "fmt" is one
    // short, and the large file is one byte past the bound.
    const Case cases[] = {
        {"regular file", [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::binary) << "fmt0binary";
         }, true},
        {"the format word alone", [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::binary) << "fmt0";
         }, true},
        {"a folder", [](const std::string& path, const std::string&) { fs::create_directory(path); }, false},
        {"a pipe", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         false},
        {"a file past the bound", [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::binary) << "fmt0";
             fs::resize_file(path, kMaxShaderBinaryCacheEntryBytes + 1);
         }, false},
        {"a cut-short file", [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::binary) << "fmt";
         }, false},
        {"an empty file", [](const std::string& path, const std::string&) { std::ofstream(path, std::ios::binary); },
         false},
        {"a link to a good file", [](const std::string& path, const std::string& target) {
             fs::create_symlink(target, path);
         }, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a key of its own, entry0 to entry7, so nothing made by one case lies in
        // the way of the next.
        const std::string key = "entry" + std::to_string(index++);
        const std::string path = folder + key;
        c.make(path, good);
        // Starts as the opposite of the expected answer, so a look that never finishes cannot pass
        // by chance.
        bool offered = !c.offered;
        // Opening a pipe for reading can wait for a writer, so the look runs under a time limit,
        // and the second function is there to release a reader that is stuck.
        EXPECT_TRUE(ReturnsWithin([&] { offered = ProgramBinaryCacheHas(key); }, [&] { ReleasePipeReaders(path); }));
        EXPECT_EQ(offered, c.offered);
    }
}
