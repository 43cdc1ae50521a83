/*
 * Checks a text, records it as an opened URL and, when an opener program is set, starts that
 * program for web and mail URLs. Open does the recording, the collecting of ended children and the
 * start under one lock. StartDesktopProgram and ReapEndedPrograms take no lock themselves and rely
 * on Open holding it, since the mutex is not recursive.
 */
#include "Platform/UIKit/URLOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"

extern char** environ;

namespace {

bool IsSchemeCharacter(unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }

// The characters a URL holds unescaped: unreserved, reserved and "%".
bool IsURLCharacter(unsigned char c)
{
    return std::isalnum(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// Empty both without a colon and with a leading one; IsURLText refuses the two alike, before it
// looks at the first letter.
std::string_view URLSchemeOf(std::string_view url)
{
    const size_t colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

bool SchemeEqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool URLOpener::IsURLText(std::string_view text)
{
    const std::string_view scheme = URLSchemeOf(text);
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])) ||
        !std::all_of(scheme.begin(), scheme.end(), [](char c) { return IsSchemeCharacter(c); }))
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!IsURLCharacter(c))
            return false;
        // Both digits must lie inside the text: in "a:%2" the "%" is at 2 and 2 + 2 reaches the
        // size 4, so it is refused; "a:%20" has size 5 and goes on to the digit tests.
        if (c == '%' && (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return false;
    }
    return true;
}

bool URLOpener::IsDesktopURL(std::string_view url)
{
    const std::string_view scheme = URLSchemeOf(url);
    return SchemeEqualsIgnoringCase(scheme, "http") || SchemeEqualsIgnoringCase(scheme, "https") ||
           SchemeEqualsIgnoringCase(scheme, "mailto");
}

bool URLOpener::Open(std::string_view text)
{
    if (!IsURLText(text))
        return false;
    const std::string url(text);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Opened.push_back(url);
    ReapEndedPrograms();
    if (!m_Program.empty() && IsDesktopURL(url))
        StartDesktopProgram(url);
    return true;
}

std::vector<std::string> URLOpener::GetOpenedURLs() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Opened;
}

void URLOpener::OpenOnDesktopWith(std::string program)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Program = std::move(program);
}

void URLOpener::StartDesktopProgram(const std::string& url)
{
    // argv takes pointers to non-const characters, hence the local copies.
    std::string program = m_Program;
    std::string argument = url;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int failure = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failure != 0) {
        const char* reason = failure == ENOENT ? "is not installed" : std::strerror(failure);
        WarningString(PrintfToString("%s %s: the URL is not opened", program.c_str(), reason).c_str());
        return;
    }
    m_Running.push_back(child);
}

void URLOpener::ReapEndedPrograms()
{
    // With WNOHANG, 0 means the child still runs. Its pid (ended, now collected) and -1 (nothing
    // to wait for) both drop it from the list.
    std::erase_if(m_Running, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

URLOpener& GetURLOpener()
{
    static URLOpener opener;
    return opener;
}
