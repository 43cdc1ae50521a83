/*
 * Turns a frame's list of touches into either emulated mouse input or platform-style touch events.
 * SetTouches stores the list, and TouchesToMouse and SendTouchEvents both empty it, so after one
 * of them has run the other finds no touches until a new list is set. SendTouchEvents also keeps a
 * table of the fingers that are down, which gives a finger the same identity from event to event
 * and supplies its previous location. The controller functions use none of this state and pass
 * their values straight to the input manager.
 */
#include "Runtime/player/HeadlessInputSource.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Platform/UIKit/TouchSnapshot.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerBridges.h"

namespace {

// Screen pixels (origin bottom left) as a main-view location (points, origin
// top left, one point per pixel).
Vector2f ScreenPixelsToMainView(const Vector2f& position)
{
    // Flips y: with a surface 960 pixels high, a touch at y 100 lands at 860.
    return Vector2f(position.x, static_cast<float>(GetHeadlessScreen().GetSurfaceHeight()) - position.y);
}

}  // namespace

void HeadlessInputSource::SetTouches(std::vector<Touch> touches) { m_Touches = std::move(touches); }

void HeadlessInputSource::TouchesToMouse(InputManager& input)
{
    // The touches as the snapshot of a frame would hold them.
    constexpr uint32_t kFrame = 1;
    std::array<TouchSlot, TouchSnapshot::kSlotCount> slots{};
    // Touches beyond the slot count are left out, since the array has no room for them.
    const size_t count = std::min(m_Touches.size(), slots.size());
    for (size_t index = 0; index < count; ++index) {
        TouchSlot& slot = slots[index];
        slot.id = static_cast<int32_t>(index);
        slot.position = m_Touches[index].position;
        slot.tapCount = 1;
        slot.phase = m_Touches[index].down ? kTouchMoved : kTouchEnded;
        slot.touch = &m_Touches[index];
        slot.frame = kFrame;
    }
    m_Snapshot.Take(slots.data(), static_cast<int32_t>(count), kFrame);
    m_MouseEmulation.EmulateMouseFromTouches(input, m_Snapshot);
    // Cleared after the emulation has run, because the slots point into this list.
    m_Touches.clear();
}

void HeadlessInputSource::SendTouchEvents(const void* mainView, double timestamp)
{
    const HeadlessScreen& screen = GetHeadlessScreen();
    TouchEvent event;
    event.viewSize =
        Vector2f(static_cast<float>(screen.GetSurfaceWidth()), static_cast<float>(screen.GetSurfaceHeight()));
    // Starts with the same view size and receives just the end of touches that begin and end
    // within this frame.
    TouchEvent endings = event;
    std::vector<int32_t> reported;
    for (size_t index = 0; index < m_Touches.size(); ++index) {
        const Touch& touch = m_Touches[index];
        // A touch without a finger number keeps its identity only while its place in the list
        // stays the same: at index 2 it counts as finger 2.
        const int32_t number = touch.finger >= 0 ? touch.finger : static_cast<int32_t>(index);
        reported.push_back(number);
        AddTouch(touch, number, timestamp, event, endings);
    }
    // Needs the complete list of reported numbers, and has to come before the forgetting step,
    // which finds the cancelled fingers through the touches added here.
    CancelMissingFingers(reported, event, timestamp);
    ForgetLiftedFingers(event);
    // Both events hold every touch of the frame.
    for (const TouchEvent* part : {&event, &endings})
        for (const PlatformTouch& touch : part->touches)
            event.allTouches.push_back(touch.identity);
    endings.allTouches = event.allTouches;
    // Both events hold their own data by now, so a list set from within the calls below is kept
    // for the next round.
    m_Touches.clear();
    // The event with the beginnings goes out first, so a short tap is seen to begin before it
    // ends. An event without touches is not sent.
    if (!event.touches.empty())
        PlayerApi::TouchesChanged(mainView, event);
    if (!endings.touches.empty())
        PlayerApi::TouchesChanged(mainView, endings);
}

// A finger seen before moves, stays or ends; a new one begins, and when it is
// already lifted it ends in a second event.
void HeadlessInputSource::AddTouch(const Touch& touch, int32_t number, double timestamp, TouchEvent& event,
                                   TouchEvent& endings)
{
    const Vector2f location = ScreenPixelsToMainView(touch.position);
    Finger* finger = FindFinger(number);
    if (finger == nullptr) {
        const void* identity = NewIdentity();
        event.touches.push_back(MakeTouch(identity, kTouchBegan, location, location, timestamp));
        // A finger that is already lifted does not enter the table; otherwise it would be reported
        // as cancelled on the next frame.
        if (touch.down)
            m_Fingers.push_back(Finger{number, identity, location});
        else
            endings.touches.push_back(MakeTouch(identity, kTouchEnded, location, location, timestamp));
        return;
    }
    // Lifting takes precedence over movement: a finger that moved and lifted in the same frame is
    // reported as ended, at its new location.
    const int32_t phase = !touch.down ? kTouchEnded : (location == finger->location ? kTouchStationary : kTouchMoved);
    event.touches.push_back(MakeTouch(finger->identity, phase, location, finger->location, timestamp));
    // Updated after the touch is made, which still needs the old location as its previous one.
    finger->location = location;
}

// Looks at the first event alone: fingers in the second one were never put in the table. A finger
// that has just begun is found with its began phase and stays.
void HeadlessInputSource::ForgetLiftedFingers(const TouchEvent& event)
{
    std::erase_if(m_Fingers, [&](const Finger& finger) {
        for (const PlatformTouch& touch : event.touches)
            if (touch.identity == finger.identity)
                return touch.phase == kTouchEnded || touch.phase == kTouchCancelled;
        return false;
    });
}

HeadlessInputSource::Finger* HeadlessInputSource::FindFinger(int32_t number)
{
    for (Finger& finger : m_Fingers)
        if (finger.number == number)
            return &finger;
    return nullptr;
}

// Platform touch objects are only compared, never dereferenced: a counter
// gives every new finger an identity of its own.
const void* HeadlessInputSource::NewIdentity()
{
    // Incrementing first makes the first identity 1, so a new finger does not get a null identity.
    return reinterpret_cast<const void*>(++m_LastIdentity);
}

PlatformTouch HeadlessInputSource::MakeTouch(const void* identity, int32_t phase, const Vector2f& location,
                                             const Vector2f& previousLocation, double timestamp) const
{
    PlatformTouch touch;
    touch.identity = identity;
    touch.phase = phase;
    touch.tapCount = 1;
    touch.timestamp = timestamp;
    touch.location = location;
    touch.previousLocation = previousLocation;
    return touch;
}

// A missing finger has no new position, so its last reported location serves as both current and
// previous location.
void HeadlessInputSource::CancelMissingFingers(const std::vector<int32_t>& reported, TouchEvent& event,
                                               double timestamp)
{
    for (const Finger& finger : m_Fingers)
        if (std::find(reported.begin(), reported.end(), finger.number) == reported.end())
            event.touches.push_back(
                MakeTouch(finger.identity, kTouchCancelled, finger.location, finger.location, timestamp));
}

void HeadlessInputSource::ForwardControllerButton(InputManager& input, int32_t joystick, int32_t button, bool pressed)
{
    // Joystick 1 and button 3 give the name "joystick 1 button 3". Code 0 means that the name is
    // unknown.
    const int32_t code = KeyNameToCode(PrintfToString("joystick %d button %d", joystick, button));
    if (code != 0)
        input.SetKeyState(code, pressed);
}

void HeadlessInputSource::ForwardControllerAxis(InputManager& input, int32_t joystick, int32_t axis, float value)
{
    // Indices outside the joystick table are ignored by SetJoystickAxis, so none are checked here.
    input.SetJoystickAxis(joystick, axis, value);
}
