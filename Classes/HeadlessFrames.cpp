/*
 * Drives a batch run's clock, frame captures and early end through process-wide state that plain
 * function pointers can reach. StopWhenLogged has to come before WatchConsole, which installs
 * nothing while the stop text is empty. Each frame then goes through BeforeFrame, the frame
 * itself, during which the console hook may find the text, and RunEndsAfterFrame, which counts
 * down the frames left. The destructor takes the hook and the clock source out again.
 */
#include "Classes/HeadlessFrames.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/player/Screenshot.h"

namespace {

// The simulated clock and the stop text are read from plain function
// pointers (the clock source and the console hook), so they live here.
double s_SimulatedSeconds = 0.0;
std::string s_StopText;
bool s_StopTextLogged = false;
// The hook the watch replaced (the application layer's), still called first.
ConsoleLogHook s_NextHook = nullptr;
// The file the frame that printed the stop text is saved to.
std::string s_StopFramePath;

double SimulatedSeconds()
{
    return s_SimulatedSeconds;
}

int WatchForStopText(int level, const char* format, va_list args)
{
    int keep = 1;
    if (s_NextHook != nullptr) {
        // The hook called next uses up the list it is given, so it gets a copy and args stays
        // usable for the formatting below.
        va_list forNext;
        va_copy(forNext, args);
        keep = s_NextHook(level, format, forNext);
        va_end(forNext);
    }
    if (s_StopTextLogged)
        return keep;
    // The search covers the first 1023 characters of the formatted line.
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (std::strstr(line, s_StopText.c_str()) != nullptr) {
        s_StopTextLogged = true;
        // Printed while the frame updates: its image is captured when it is presented.
        if (!s_StopFramePath.empty())
            RequestScreenshot(s_StopFramePath.c_str(), 1);
    }
    return keep;
}

}  // namespace

HeadlessFrames::~HeadlessFrames()
{
    // Put back only while this hook is the current one; a hook set later over it stays in place.
    if (GetConsoleLogHook() == &WatchForStopText)
        SetConsoleLogHook(s_NextHook);
    if (UsesSimulatedClock())
        SetMonotonicClockSource(nullptr);
}

void HeadlessFrames::UseSimulatedClock(double frameSeconds)
{
    m_FrameSeconds = frameSeconds;
    // Continues from the reading so far: the clock never goes backwards.
    s_SimulatedSeconds = MonotonicSecondsSinceStart();
    SetMonotonicClockSource(&SimulatedSeconds);
}

void HeadlessFrames::SetFrameSeconds(double frameSeconds)
{
    // A step of 0 or less is refused: m_FrameSeconds above 0 is also what marks the clock as
    // simulated.
    if (UsesSimulatedClock() && frameSeconds > 0.0)
        m_FrameSeconds = frameSeconds;
}

void HeadlessFrames::AdvanceClock()
{
    s_SimulatedSeconds += m_FrameSeconds;
}

bool HeadlessFrames::SaveFramesInto(const std::string& folder, std::string& error)
{
    std::error_code code;
    const std::filesystem::path path = std::filesystem::absolute(folder, code);
    if (!code)
        std::filesystem::create_directories(path, code);
    if (!code && !std::filesystem::is_directory(path))
        code = std::make_error_code(std::errc::not_a_directory);
    if (code) {
        error = "The frames folder \"" + folder + "\" could not be made: " + code.message();
        return false;
    }
    // Stored only on success and as an absolute path, so SavesFrames stays false after a failure.
    m_Folder = path.string();
    return true;
}

void HeadlessFrames::StopWhenLogged(const std::string& text, int framesAfter)
{
    s_StopText = text;
    s_StopTextLogged = false;
    m_FramesAfterStop = framesAfter;
}

bool HeadlessFrames::RunEndsAfterFrame()
{
    if (!s_StopTextLogged)
        return false;
    // With framesAfter 2 and the text printed in frame 10, the calls after frames 10 and 11 count
    // 2 down to 0 and the one after frame 12 ends the run.
    if (m_FramesAfterStop == 0)
        return true;
    --m_FramesAfterStop;
    return false;
}

void HeadlessFrames::WatchConsole()
{
    // Installing the hook twice would make it its own next hook, and it would call itself without
    // end.
    if (s_StopText.empty() || GetConsoleLogHook() == &WatchForStopText)
        return;
    s_NextHook = GetConsoleLogHook();
    SetConsoleLogHook(&WatchForStopText);
}

std::string HeadlessFrames::FramePath(int frame) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    return (std::filesystem::path(m_Folder) / name).string();
}

std::string HeadlessFrames::FolderFile(const std::string& name) const
{
    return (std::filesystem::path(m_Folder) / name).string();
}

void HeadlessFrames::BeforeFrame(int frame, int frames)
{
    if (m_Folder.empty())
        return;
    // Set for every frame, saved or not, because the hook needs the path if the text is printed
    // during this one.
    s_StopFramePath = FramePath(frame);
    const bool lastAfterStop = s_StopTextLogged && m_FramesAfterStop == 0;
    // With 100 frames, this requests 30, 60, 90 and 100.
    if (frame % kSaveInterval == 0 || frame == frames || lastAfterStop)
        RequestScreenshot(s_StopFramePath.c_str(), 1);
}

bool HeadlessFrames::StopTextLogged() const
{
    return s_StopTextLogged;
}

bool HeadlessFrames::WaitsForStopText() const
{
    return !s_StopText.empty();
}

const std::string& HeadlessFrames::StopText() const
{
    return s_StopText;
}
