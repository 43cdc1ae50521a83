#pragma once

#include <cstdint>
#include <vector>

#include "Platform/UIKit/TouchEvent.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/player/TouchMouseEmulation.h"

class InputManager;

// The device input of a host without a touch screen or game controllers: the
// host's recorded input script (or a test) hands over each frame's touches and
// the controller events, and this source forwards them to the input manager
// the way the device's input layer does. Main thread only.
class HeadlessInputSource {
public:
    // One touch of the frame's snapshot, in screen pixels. A touch that ended
    // this frame is still reported but no longer down. finger identifies the
    // touch from frame to frame; a negative number stands for the touch's
    // place in the frame's list.
    struct Touch {
        Vector2f position;
        bool down = true;
        int32_t finger = -1;
    };

    // The touches of the coming frame; replaces what was set before.
    void SetTouches(std::vector<Touch> touches);

    // Frame start, in place of the touch table's snapshot: the touches drive
    // the mouse and the GUI's mouse events as the frame's touches do (see
    // TouchMouseEmulation), a touch that is down as an active one. The
    // touches are used up.
    void TouchesToMouse(InputManager& input);

    // Before the frame starts: the frame's touches as the platform would
    // report them to the main view, handed to PlayerApi::TouchesChanged as
    // one event (the main view covers the screen at one point per pixel). A
    // finger not seen before begins, a finger still down moves (stationary
    // when it stays where it was), a touch no longer down ends (a new one
    // begins and ends in two events), and a finger that was down and is
    // missing from the list is cancelled. The touches are used up.
    void SendTouchEvents(const void* mainView, double timestamp);

    // A controller button: the key code of "joystick <joystick> button <button>";
    // buttons with no such name are dropped.
    static void ForwardControllerButton(InputManager& input, int32_t joystick, int32_t button, bool pressed);
    // A controller axis value, stored as that joystick's axis.
    static void ForwardControllerAxis(InputManager& input, int32_t joystick, int32_t axis, float value);

private:
    // A finger that is down, as last reported.
    struct Finger {
        int32_t number = 0;
        const void* identity = nullptr;
        Vector2f location;
    };

    void AddTouch(const Touch& touch, int32_t number, double timestamp, TouchEvent& event, TouchEvent& endings);
    void ForgetLiftedFingers(const TouchEvent& event);
    Finger* FindFinger(int32_t number);
    const void* NewIdentity();
    PlatformTouch MakeTouch(const void* identity, int32_t phase, const Vector2f& location,
                            const Vector2f& previousLocation, double timestamp) const;
    void CancelMissingFingers(const std::vector<int32_t>& reported, TouchEvent& event, double timestamp);

    std::vector<Touch> m_Touches;
    TouchSnapshot m_Snapshot;
    TouchMouseEmulation m_MouseEmulation;
    std::vector<Finger> m_Fingers;
    uintptr_t m_LastIdentity = 0;
};
