#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerButton.h"

namespace OrvaneEngine::CanvasUI {

class MouseButtonFrame;

// A mouse button and its frame state.
class MouseButtonEntry : public ScriptObject {
public:
    static MouseButtonEntry* New(PointerButton button, MouseButtonFrame* frame);

    PointerButton get_button() const { return m_Button; }
    void set_button(PointerButton value) { m_Button = value; }
    MouseButtonFrame* get_frame() const { return m_Frame; }
    void set_frame(MouseButtonFrame* value) { m_Frame = value; }

private:
    ORVANE_SCRIPT_ACCESS;

    PointerButton m_Button = PointerButton::Left;
    MouseButtonFrame* m_Frame = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
