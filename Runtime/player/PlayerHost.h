#pragma once

struct PlayerPresentRecord;

// What the player calls back into the application host: the graphics device
// exists, a frame is ready to present, the target frame rate changed. The
// host installs its implementation before starting the player.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    // "callbackGfxInited"
    virtual void GfxInited() {}
    // "callbackPresent:": shows the frame; the record holds what it cost.
    virtual void Present(const PlayerPresentRecord& /*record*/) {}
    // "callbackFramerateChange:"
    virtual void FramerateChange(int /*framesPerSecond*/) {}
    // The rendering API the host chose for its view before starting the
    // graphics half of start-up: 4 Metal, 3 OpenGL ES 3.0, 2 OpenGL ES 2.0.
    virtual int ChosenRenderingApi() const { return 3; }
    // The main view reports more than one touch at a time, or only one
    // (the scripts' Input.multiTouchEnabled).
    virtual void SetMultipleTouchEnabled(bool /*enabled*/) {}
};

// The installed host; null until one is installed.
PlayerHost* PlayerHostInstance();
void SetPlayerHost(PlayerHost* host);
