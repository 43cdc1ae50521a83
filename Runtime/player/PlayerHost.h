#pragma once

// What the player calls back into the application host: the graphics device
// exists, a frame is ready to present, the target frame rate changed. The
// host installs its implementation before starting the player.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    // "callbackGfxInited"
    virtual void GfxInited() {}
    // "callbackPresent:"
    virtual void Present() {}
    // "callbackFramerateChange:"
    virtual void FramerateChange(int /*framesPerSecond*/) {}
};

// The installed host; null until one is installed.
PlayerHost* PlayerHostInstance();
void SetPlayerHost(PlayerHost* host);
