#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class Canvas;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// Sets, every frame, the scale factor of the root canvas beside it (screen
// pixels per UI unit) and its reference pixels per unit. A screen-space
// canvas scales by a constant factor (scale mode 0), with the screen size
// relative to a design resolution (1), or to a constant physical size from
// the screen's dots per inch (2); a world-space canvas by its own rule.
// Match modes of the screen-relative scale: 0 a blend of width and height in
// log space, 1 expand (the smaller ratio), 2 shrink (the larger). Units of
// the physical size: 0 cm, 1 mm, 2 inches, 3 points, 4 picas.
//
// A canvas value is written only when it differs from the one last written.
// A design resolution with a side of 0 or less gives no scale: the canvas
// then keeps the scale it has. Disabling the scaler restores 1 and 100.
class CanvasScaler : public CanvasBehaviour {
public:
    int32_t get_scaleMode() const { return m_ScaleMode; }
    void set_scaleMode(int32_t value) { m_ScaleMode = value; }
    float get_spritePixelsPerUnit() const { return m_SpritePixelsPerUnit; }
    void set_spritePixelsPerUnit(float value) { m_SpritePixelsPerUnit = value; }
    float get_fixedScale() const { return m_FixedScale; }
    void set_fixedScale(float value) { m_FixedScale = value; }
    Vector2 get_designResolution() const { return m_DesignResolution; }
    void set_designResolution(Vector2 value) { m_DesignResolution = value; }
    int32_t get_fitRule() const { return m_FitRule; }
    void set_fitRule(int32_t value) { m_FitRule = value; }
    float get_matchWeight() const { return m_MatchWeight; }
    void set_matchWeight(float value) { m_MatchWeight = value; }
    int32_t get_unit() const { return m_Unit; }
    void set_unit(int32_t value) { m_Unit = value; }
    float get_fallbackScreenDpi() const { return m_FallbackScreenDpi; }
    void set_fallbackScreenDpi(float value) { m_FallbackScreenDpi = value; }
    float get_spriteDpi() const { return m_SpriteDpi; }
    void set_spriteDpi(float value) { m_SpriteDpi = value; }
    float get_worldPixelsPerUnit() const { return m_WorldPixelsPerUnit; }
    void set_worldPixelsPerUnit(float value) { m_WorldPixelsPerUnit = value; }

    void OnEnable();
    void Update() { Apply(); }
    void OnDisable();

    // Nothing without a canvas or on a nested one.
    void Apply();
    void ApplyWorld();
    void ApplyFixed();
    void ApplyScreenRelative();
    void ApplyPhysical();

    void WriteScale(float value);
    void WriteSpritePixelsPerUnit(float value);

    // Persisted.
    int32_t m_ScaleMode = 0;
    float m_SpritePixelsPerUnit = 100;
    float m_FixedScale = 1;
    Vector2 m_DesignResolution{800, 600};
    int32_t m_FitRule = 0;
    float m_MatchWeight = 0;
    int32_t m_Unit = 3;
    float m_FallbackScreenDpi = 96;
    float m_SpriteDpi = 96;
    float m_WorldPixelsPerUnit = 1;

private:
    ORVANE_SCRIPT_ACCESS;
    Canvas* m_Canvas = nullptr;
    float m_LastScale = 1;
    float m_LastSpritePixelsPerUnit = 100;
};

}  // namespace OrvaneEngine::CanvasUI
