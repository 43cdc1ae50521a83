#pragma once

#include "Scripts/EngineApi/CanvasUI/events/NavigationDirection.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine::CanvasUI {

// The record of a navigation event: the move amount read from the axes and
// the direction it was classified as.
class MoveEventInfo : public UIEventData {
public:
    static MoveEventInfo* New(EventSystem* owner);

    Vector2 get_moveAmount() const { return m_MoveAmount; }
    void set_moveAmount(Vector2 value) { m_MoveAmount = value; }
    NavigationDirection get_direction() const { return m_Direction; }
    void set_direction(NavigationDirection value) { m_Direction = value; }

private:
    ORVANE_SCRIPT_ACCESS;

    Vector2 m_MoveAmount{0.0f, 0.0f};
    NavigationDirection m_Direction = NavigationDirection::None;
};

}  // namespace OrvaneEngine::CanvasUI
