#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/graphics/VertexEffect.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine::CanvasUI {

// Draws an offset, recoloured copy of its graphic's geometry behind it
// ("UI/Effects/Shadow"): the list's vertices become the shadow and the
// unchanged geometry follows them, drawn on top.
class Shadow : public VertexEffect {
public:
    static constexpr float kMaxOffset = 600.0f;

    Color get_shadowColour() const { return m_ShadowColour; }
    // Stores and redraws, also when unchanged.
    void set_shadowColour(Color value);
    Vector2 get_shadowOffset() const { return m_ShadowOffset; }
    // Each component clamped to -kMaxOffset..kMaxOffset; a different value
    // is stored and redraws.
    void set_shadowOffset(Vector2 value);
    bool get_multiplyAlpha() const { return m_MultiplyAlpha; }
    // Stores and redraws.
    void set_multiplyAlpha(bool value);

    // IVertexListModifier: nothing while the effect is disabled.
    void ModifyVertices(VertexList* vertices);

    // Persisted.
    Color m_ShadowColour{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 m_ShadowOffset{1.0f, -1.0f};
    bool m_MultiplyAlpha = true;

protected:
    // Turns [start, end) into the shadow, moved by (x, y) and recoloured,
    // and appends the unchanged vertices of the range to the list.
    void AddShadowCopies(VertexList* vertices, Color colour, int32_t start, int32_t end, float x, float y);

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace OrvaneEngine::CanvasUI
