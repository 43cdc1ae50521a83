#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The system's side of opening a URL for the application. Every URL opened is
// recorded, in order. Where the desktop opens URLs (a run in a window), an
// http, https or mailto URL is handed to the desktop's opener program
// ("xdg-open") as its one argument, started directly (no shell) without
// waiting for it; other schemes are only recorded. Where the program is not
// installed or cannot be started, one warning says so and the URL stays
// recorded. Thread-safe.
class URLOpener {
public:
    static constexpr const char* kDesktopProgram = "xdg-open";

    // Opens the URL made from the text; false, with nothing recorded or
    // started, when the text is not a URL (see IsURLText).
    bool Open(std::string_view text);
    // The URLs opened so far, oldest first.
    std::vector<std::string> GetOpenedURLs() const;

    // From now on desktop URLs go to `program` (found on the PATH unless it
    // holds a "/"); an empty program (the default) starts nothing.
    void OpenOnDesktopWith(std::string program);

    // A text that makes a URL: a scheme (a letter, then letters, digits, "+",
    // "-" or "."), ":", then only the characters a URL may hold, with each
    // "%" starting a two-digit hexadecimal escape. Spaces, quotes, angle
    // brackets, control characters and bytes above 127 make no URL.
    static bool IsURLText(std::string_view text);
    // Whether the desktop opens the URL: its scheme is http, https or mailto
    // (in any case).
    static bool IsDesktopURL(std::string_view url);

private:
    void StartDesktopProgram(const std::string& url);
    // Collects the programs started earlier that have ended.
    void ReapEndedPrograms();

    mutable std::mutex m_Lock;
    std::vector<std::string> m_Opened;
    std::string m_Program;
    std::vector<pid_t> m_Running;
};

// The application's opener.
URLOpener& GetURLOpener();
