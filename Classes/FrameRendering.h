#pragma once

// What a frame step asks of the host around the player's loop: the frame's
// autorelease pool, the context guard of the main display's surface, and the
// display manager's preparation and teardown of the frame's rendering. The
// host's own (HostFrameRendering) keeps the OpenGL ES context current for the
// frame; this host has no pool to drain and no display manager yet.
class FrameRendering {
public:
    virtual ~FrameRendering() = default;
    virtual void PushPool() {}
    virtual void PopPool() {}
    virtual void EnterContextGuard() {}
    virtual void LeaveContextGuard() {}
    virtual void PrepareFrameRendering() {}
    virtual void TeardownRendering() {}
};
