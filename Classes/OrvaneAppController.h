#pragma once

#include "Classes/HeadlessFrames.h"
#include "Platform/UIKit/HeadlessInputSource.h"
#include "Runtime/player/PlayerHost.h"

// The application controller of this host: it launches the player through its
// entry points in their order, answers the player's callbacks and ticks
// frames in place of a display link. Headless: there is no window; on
// OpenGL ES 3.0 the screen is a framebuffer the host makes after the device
// (Metal does not exist here).
//
// Command line (besides the engine's own flags):
//   -appfolder <folder>   the application folder (its "Data" is the data);
//                         default: the folder of the program
//   -frames <n>           run n frames, then quit (batch runs); default 0; a
//                         value that is not a whole number from 0 to
//                         2147483647 is refused with exit status 2
//   -batchmode            frames follow a simulated clock (one display-link
//                         interval per frame) instead of waiting for it, and
//                         the scripts' random numbers start from a fixed seed,
//                         so a batch run replays exactly
//   -width <w> -height <h>  the screen's size in pixels (1 to 8192 each)
//   -framesfolder <folder>  saves every 30th frame and the last as PNG files
//   -untillog <text>      ends the run after the frame that prints a console
//                         line holding the text; when no such line came by
//                         the last frame, says so and exits with status 1
class OrvaneAppController : public PlayerHost {
public:
    // Runs the application; returns the process exit status.
    int Run(int argc, char** argv);

    void GfxInited() override;
    void Present(const PlayerPresentRecord& record) override;
    void FramerateChange(int framesPerSecond) override;
    int ChosenRenderingApi() const override { return m_RenderingApi; }

private:
    // Reads the headless options into m_Frames and the screen; false (after
    // printing why) when one is malformed.
    bool ReadHeadlessOptions();
    // One frame of the host: the device input, the player's frame (rendered
    // and presented), then the clock's step. Returns whether the run goes on.
    bool RunFrame(int frame, int frames);

    // The rendering API level the host starts with: the first allowed one
    // that can be created (4 Metal, 3 OpenGL ES 3.0, 2 OpenGL ES 2.0).
    int ChooseRenderingApi() const;

    // The display link's frame interval for a target frame rate: the integer
    // part of 60 / rate, 1 when the rate is 0 or below or the quotient is below 1.
    static int FrameIntervalFor(int targetFrameRate);

    // The device input: its touches reach the player as touch events before
    // each frame's input poll.
    HeadlessInputSource m_Input;
    HeadlessFrames m_Frames;
    int m_RenderingApi = 3;
    int m_FramesPresented = 0;
    // Display-link ticks per frame (60 Hz ticks).
    int m_FrameInterval = 1;
};
