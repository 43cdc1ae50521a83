#pragma once

// The player entry points the application controller calls, behind an
// interface so that the controller's life cycle can be followed with a
// recording player. The host's own forwards each call to PlayerApi.
class PlayerEntryPoints {
public:
    virtual ~PlayerEntryPoints() = default;
    virtual void InitWithoutGraphics() = 0;
    virtual void InitGraphics() = 0;
    virtual void LoadFirstLevel() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() = 0;
    virtual void SetFocus(bool focused) = 0;
    // The frame's sensor and touch snapshot.
    virtual void PollInput() = 0;
    // The player loop, with the quit check unless skipped.
    virtual void RunLoop(bool skipQuitCheck) = 0;
    virtual void Cleanup() = 0;
    virtual bool GraphicsApiAllowed(int api) = 0;
    // The game's target frame rate (-1 while it set none).
    virtual int TargetFrameRate() = 0;
    // Makes the device or context of the API; whether it could.
    virtual bool CreateRenderingApi(int api) = 0;
};
