/*
 * Holds four script strings behind plain getters and setters; nothing is computed, and a change
 * notifies nobody, so a reader must fetch a name again to see it.
 */
#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine::CanvasUI {

// The animator triggers a selectable control sets for its states. New
// records name "Normal", "Highlighted", "Pressed" and "Disabled".
class AnimationTriggerNames : public ScriptObject {
public:
    AnimationTriggerNames();

    ScriptString* get_normalTrigger() const { return m_NormalTrigger; }
    // Like the other setters, stores the pointer as given, null included.
    void set_normalTrigger(ScriptString* value) { m_NormalTrigger = value; }
    ScriptString* get_highlightedTrigger() const { return m_HighlightedTrigger; }
    void set_highlightedTrigger(ScriptString* value) { m_HighlightedTrigger = value; }
    ScriptString* get_pressedTrigger() const { return m_PressedTrigger; }
    void set_pressedTrigger(ScriptString* value) { m_PressedTrigger = value; }
    ScriptString* get_disabledTrigger() const { return m_DisabledTrigger; }
    void set_disabledTrigger(ScriptString* value) { m_DisabledTrigger = value; }

private:
    ORVANE_SCRIPT_ACCESS;
    // The fields have no initialisers of their own: a name added here also needs an entry in the
    // constructor and in the class registration.
    ScriptString* m_NormalTrigger;
    ScriptString* m_HighlightedTrigger;
    ScriptString* m_PressedTrigger;
    ScriptString* m_DisabledTrigger;
};

}  // namespace OrvaneEngine::CanvasUI
