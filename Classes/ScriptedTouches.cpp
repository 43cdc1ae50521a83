#include "Classes/ScriptedTouches.h"

#include <algorithm>

void ScriptedTouches::Apply(const TouchEventData& touch)
{
    const auto finger = std::find_if(m_Fingers.begin(), m_Fingers.end(),
                                     [&](const HeadlessInputSource::Touch& t) { return t.finger == touch.finger; });
    const Vector2f position(static_cast<float>(touch.x), static_cast<float>(touch.y));
    if (finger != m_Fingers.end()) {
        // A finger already lifted this frame stays lifted: a second lift is no new touch.
        if (!finger->down && !touch.down)
            return;
        finger->position = position;
        finger->down = touch.down;
        return;
    }
    if (!touch.down)
        return;
    const auto place = std::find_if(m_Fingers.begin(), m_Fingers.end(),
                                    [&](const HeadlessInputSource::Touch& t) { return t.finger > touch.finger; });
    m_Fingers.insert(place, {position, true, touch.finger});
}

std::vector<HeadlessInputSource::Touch> ScriptedTouches::TakeFrame()
{
    std::vector<HeadlessInputSource::Touch> frame = m_Fingers;
    std::erase_if(m_Fingers, [](const HeadlessInputSource::Touch& t) { return !t.down; });
    return frame;
}
