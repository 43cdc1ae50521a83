/*
 * Holds four state colours, a multiplier and a fade time as plain data behind simple accessors.
 * The setters neither check ranges nor notify anyone, and the getters return copies, so an owner
 * sees a change only when the altered struct is assigned back to it.
 */
#pragma once

#include "Scripts/EngineApi/Color.h"

namespace OrvaneEngine::CanvasUI {

// The colours of a selectable control's states and the time it fades
// between them, copied by value.
struct StateColors {
    static StateColors Default();

    Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_tintMultiplier() const { return m_TintMultiplier; }
    void set_tintMultiplier(float value) { m_TintMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    // Neither float has an initialiser, so both are indeterminate in a plain local variable until
    // set. Default() gives a fully assigned value to start from.
    float m_TintMultiplier;
    float m_FadeDuration;
};

}  // namespace OrvaneEngine::CanvasUI
