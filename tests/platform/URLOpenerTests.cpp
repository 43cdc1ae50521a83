/*
 * These tests follow a URL through URLOpener: its text is checked, accepted URLs are recorded, and
 * web and mail URLs are also handed to a desktop program. A small shell script takes that
 * program's place and writes down what it received. Since it runs as a separate process, the tests
 * poll for its file instead of reading it straight after Open.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/UIKit/URLOpener.h"
#include "tests/ConsoleCapture.h"
#include "tests/TemporaryFolder.h"

namespace {

// A stand-in for the desktop's opener: writes its argument count and its
// arguments, one a line, to "args" beside itself.
std::string WriteRecordingProgram(const TemporaryFolder& folder)
{
    const std::string path = folder.Path() + "/opener";
    // The script writes to a temporary name and renames it, so a reader never finds a half-written
    // "args". The unnamed stream closes at the end of this statement, before the script can be
    // started; Linux refuses to run a file that is still open for writing.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.part\"\n"
                           "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args\"\n";
    chmod(path.c_str(), 0700);
    return path;
}

// The arguments file once the program wrote it; empty after ten seconds.
std::string WaitForArguments(const TemporaryFolder& folder)
{
    const std::string path = folder.Path() + "/args";
    // A missing file means the script has not finished yet, so the open is tried again every 10
    // ms.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream file(path);
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

}  // namespace

TEST(URLOpener, OnlyTextsWithASchemeAndURLCharactersAreURLs)
{
    struct Case {
        const char* text;
        bool url;
    };
    // A scheme must come first and start with a letter, though it may contain a plus sign. A
    // percent sign needs two hex digits: "%2F" passes, while "%2" and "%zz" do not. Spaces,
    // quotes, angle brackets, line breaks and bytes outside ASCII are refused.
    const Case cases[] = {
        {"https://orvane.example/a?b=c&d=%2F#top", true},
        {"mailto:team@orvane.example", true},
        {"orvane+race://garage", true},
        {"not a url", false},
        {"garage/level", false},
        {"", false},
        {":nothing", false},
        {"1http://x", false},
        {"http://x/a b", false},
        {"http://x/\"q\"", false},
        {"http://x/<b>", false},
        {"http://x/%2", false},
        {"http://x/%zz", false},
        {"http://x/\xc3\xa9", false},
        {"http://x/\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(URLOpener::IsURLText(c.text), c.url) << c.text;
}

TEST(URLOpener, OnlyURLsAreRecordedAndOnlyWebAndMailURLsStartTheDesktop)
{
    TemporaryFolder folder;
    URLOpener opener;
    opener.OpenOnDesktopWith(WriteRecordingProgram(folder));
    EXPECT_FALSE(opener.Open("http://x/a b"));
    EXPECT_TRUE(opener.GetOpenedURLs().empty());
    // Recorded, but not a scheme the desktop opens.
    EXPECT_TRUE(opener.Open("orvane://garage"));
    // Nothing was started: a program started afterwards is the only one to write.
    EXPECT_TRUE(opener.Open("http://after"));
    // The leading 1 is the argument count, followed by the argument itself. A start for the
    // "orvane" URL could have left different text here.
    EXPECT_EQ(WaitForArguments(folder), "1\nhttp://after\n");
    EXPECT_EQ(opener.GetOpenedURLs(), (std::vector<std::string>{"orvane://garage", "http://after"}));
}

TEST(URLOpener, WithoutADesktopURLsAreOnlyRecorded)
{
    URLOpener opener;
    EXPECT_TRUE(opener.Open("https://a.example"));
    EXPECT_TRUE(opener.Open("orvane://garage"));
    EXPECT_EQ(opener.GetOpenedURLs(), (std::vector<std::string>{"https://a.example", "orvane://garage"}));
}

TEST(URLOpener, TheDesktopGetsWebAndMailURLsAsOneArgumentWithoutAShell)
{
    // The first URL holds characters that a shell would expand or split at; it must arrive
    // unchanged as one argument. The second shows that the scheme is matched regardless of case.
    for (const char* url : {"https://a.example/?q=$(touch%20x);b&c='d'", "HTTP://a.example", "mailto:a@b.example"}) {
        // A new folder for each URL keeps the wait from finding the previous round's "args".
        TemporaryFolder folder;
        URLOpener opener;
        opener.OpenOnDesktopWith(WriteRecordingProgram(folder));
        ASSERT_TRUE(opener.Open(url));
        EXPECT_EQ(WaitForArguments(folder), std::string("1\n") + url + "\n");
    }
    EXPECT_FALSE(URLOpener::IsDesktopURL("orvane://garage"));
    EXPECT_FALSE(URLOpener::IsDesktopURL("file:///etc/passwd"));
}

TEST(URLOpener, AMissingDesktopProgramLeavesTheURLRecorded)
{
    URLOpener opener;
    opener.OpenOnDesktopWith("orvane-no-such-opener");
    // Has to exist before Open, which logs the failed start.
    ConsoleCapture console;
    // Open reports that the URL was accepted and recorded, not that a program was started, so it
    // still returns true.
    EXPECT_TRUE(opener.Open("https://a.example"));
    EXPECT_NE(ConsoleCapture::Text().find("orvane-no-such-opener is not installed: the URL is not opened"),
              std::string::npos)
        << ConsoleCapture::Text();
    EXPECT_EQ(opener.GetOpenedURLs(), std::vector<std::string>{"https://a.example"});
}
