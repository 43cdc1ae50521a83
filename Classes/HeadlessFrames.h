#pragma once

#include <string>

// What a batch run of the host does besides running frames: it follows a
// simulated clock (each frame advances it by the frame time the host gives,
// not by the time that passed, so a run takes as long as its work and plays
// the same every time), saves every n-th frame and the last one as PNG
// files into a folder, and can end the run early once a console line holding
// a given text was printed. Main thread.
class HeadlessFrames {
public:
    // Every this many frames one is saved.
    static constexpr int kSaveInterval = 30;

    // The monotonic clock becomes simulated: from its reading now it
    // advances by frameSeconds at each AdvanceClock and at nothing else.
    void UseSimulatedClock(double frameSeconds);
    bool UsesSimulatedClock() const { return m_FrameSeconds > 0.0; }
    // The step of every AdvanceClock from now on (the frame time changed);
    // nothing while the clock is not simulated.
    void SetFrameSeconds(double frameSeconds);
    void AdvanceClock();

    // Saves frames into the folder (made when missing; relative to the
    // working folder). False, with the reason in error, when it cannot be made.
    bool SaveFramesInto(const std::string& folder, std::string& error);
    // Ends the run after the frame in which a console line containing the
    // text is printed, or that many frames later (the last one is saved too).
    void StopWhenLogged(const std::string& text, int framesAfter = 0);
    // Starts watching the console for the stop text, once the application
    // layer has set its own console hook: that hook still sees every text.
    void WatchConsole();

    // Before frame `frame` (counted from 1) of `frames`: requests the capture
    // of that frame when it is a multiple of kSaveInterval or the last one.
    // The frame that prints the stop text is saved too.
    void BeforeFrame(int frame, int frames);
    // Whether the stop text was printed.
    bool StopTextLogged() const;
    // After a frame: whether the run ends now (the stop text was printed and
    // the frames to run after it are done).
    bool RunEndsAfterFrame();
    bool WaitsForStopText() const;
    const std::string& StopText() const;

    // The file a frame is saved to: <folder>/frame_<frame, 5 digits>.png.
    std::string FramePath(int frame) const;
    // Whether frames are saved (a folder was given), and the path of a file
    // of that name in the folder.
    bool SavesFrames() const { return !m_Folder.empty(); }
    std::string FolderFile(const std::string& name) const;

    ~HeadlessFrames();

private:
    std::string m_Folder;
    double m_FrameSeconds = 0.0;
    // Frames still to run once the stop text was printed.
    int m_FramesAfterStop = 0;
};
