/*
 * Computes a scale factor and a sprite pixels-per-unit value for a root canvas and writes both to
 * it. Apply chooses the calculation: a world-space canvas has its own, and for the others the
 * scale mode decides. The results go through WriteScale and WriteSpritePixelsPerUnit, which
 * remember the last value and skip a repeat. OnEnable has to fetch the canvas before it calls
 * Apply, and OnDisable uses the same two writers to set fixed values.
 */
#include "Scripts/EngineApi/CanvasUI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/Screen.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// Three separate sets share these numbers: scale modes, a canvas render mode (kWorldSpace) and fit
// rules. kConstantPhysicalSize and kWorldSpace are both 2 but are compared with different values.
constexpr int32_t kConstantPixelSize = 0;
constexpr int32_t kScaleWithScreenSize = 1;
constexpr int32_t kConstantPhysicalSize = 2;
constexpr int32_t kWorldSpace = 2;
constexpr int32_t kMatchWidthOrHeight = 0;
constexpr int32_t kExpand = 1;
constexpr int32_t kShrink = 2;

// A ratio of exactly 0 (no screen yet) counts as log 0.
double Log2(double value) { return value == 0 ? 0.0 : std::log(value) / std::log(2.0); }

// Dots per inch of one unit.
float UnitDpi(int32_t unit)
{
    // Every result is above 0, so ApplyPhysical can divide by it. An unlisted unit counts as 1,
    // like unit 2.
    switch (unit)
    {
    case 0:
        return 2.54f;
    case 1:
        return 25.4f;
    case 2:
        return 1.0f;
    case 3:
        return 72.0f;
    case 4:
        return 6.0f;
    default:
        return 1.0f;
    }
}

}  // namespace

void CanvasScaler::OnEnable()
{
    CanvasBehaviour::OnEnable();
    m_Canvas = GetComponent<Canvas>();
    Apply();
}

void CanvasScaler::OnDisable()
{
    // The canvas goes back to scale 1 and 100 pixels per unit. The writers remember these values,
    // so the next OnEnable compares its results with them.
    WriteScale(1);
    WriteSpritePixelsPerUnit(100);
    CanvasBehaviour::OnDisable();
}

void CanvasScaler::Apply()
{
    // Nested canvases are passed over because their setters would write the root's values, which
    // the root's own scaler may be setting.
    if (Object::op_Equality(m_Canvas, nullptr) || !m_Canvas->get_isRootCanvas())
        return;
    // Tested before the scale mode, which therefore has no effect on a world-space canvas.
    if (m_Canvas->get_renderMode() == kWorldSpace)
    {
        ApplyWorld();
        return;
    }
    switch (m_ScaleMode)
    {
    case kConstantPixelSize:
        ApplyFixed();
        break;
    case kScaleWithScreenSize:
        ApplyScreenRelative();
        break;
    case kConstantPhysicalSize:
        ApplyPhysical();
        break;
    // An unlisted mode writes nothing, so the values written last stay in force.
    default:
        break;
    }
}

void CanvasScaler::ApplyWorld()
{
    WriteScale(m_WorldPixelsPerUnit);
    WriteSpritePixelsPerUnit(m_SpritePixelsPerUnit);
}

void CanvasScaler::ApplyFixed()
{
    WriteScale(m_FixedScale);
    WriteSpritePixelsPerUnit(m_SpritePixelsPerUnit);
}

void CanvasScaler::ApplyScreenRelative()
{
    // A design side of 0 or less (or NaN) divides into no usable scale.
    if (m_DesignResolution.x > 0 && m_DesignResolution.y > 0)
    {
        const float screenX = static_cast<float>(Screen::get_width());
        const float screenY = static_cast<float>(Screen::get_height());
        const float ratioX = screenX / m_DesignResolution.x;
        const float ratioY = screenY / m_DesignResolution.y;
        float scale = 1;
        switch (m_FitRule)
        {
        case kMatchWidthOrHeight: {
            const double lw = Log2(ratioX);
            const double lh = Log2(ratioY);
            // The blend is made on logarithms so that doubling and halving cancel out. Ratios 2
            // and 0.5 at weight 0.5 give logs 1 and -1, a blend of 0 and a scale of 1, where a
            // plain average would give 1.25. Weight 0 follows the width alone, 1 the height alone,
            // and the clamp holds values set from code to that range.
            const double blended = lw + (lh - lw) * std::clamp(m_MatchWeight, 0.0f, 1.0f);
            scale = static_cast<float>(std::pow(2.0, blended));
            break;
        }
        case kExpand:
            // The smaller ratio keeps the whole design area on screen. A 1920 by 1080 screen with
            // an 800 by 600 design has ratios 2.4 and 1.8; scale 1.8 leaves about 1067 by 600
            // units.
            scale = std::min(ratioX, ratioY);
            break;
        case kShrink:
            // The larger ratio never leaves more than the design area: with the same numbers,
            // scale 2.4 leaves 800 by 450 units.
            scale = std::max(ratioX, ratioY);
            break;
        // An unlisted rule still writes a scale, namely the initial 1.
        default:
            break;
        }
        WriteScale(scale);
    }
    // Written even when the design resolution is unusable; in that case only the scale keeps its
    // last value.
    WriteSpritePixelsPerUnit(m_SpritePixelsPerUnit);
}

void CanvasScaler::ApplyPhysical()
{
    float screenDpi = Screen::get_dpi();
    // A reading of 0 means the screen's density is not known.
    if (screenDpi == 0)
        screenDpi = m_FallbackScreenDpi;
    const float unitDpi = UnitDpi(m_Unit);
    // On a 144 dpi screen, unit 3 (72 per inch) gives a scale of 2.
    WriteScale(screenDpi / unitDpi);
    // Converts the sprite value to the chosen unit: 100 pixels per unit at a sprite dpi of 96
    // becomes 100 * 72 / 96 = 75 for unit 3.
    WriteSpritePixelsPerUnit(m_SpritePixelsPerUnit * unitDpi / m_SpriteDpi);
}

void CanvasScaler::WriteScale(float value)
{
    // Compares with what this scaler wrote last, not with the canvas. A scale factor set by other
    // code therefore stays until the computed value changes.
    if (value == m_LastScale)
        return;
    if (!Object::op_Equality(m_Canvas, nullptr))
        m_Canvas->set_scaleFactor(value);
    m_LastScale = value;
}

void CanvasScaler::WriteSpritePixelsPerUnit(float value)
{
    // Remembered apart from the scale, so either value can be written without the other.
    if (value == m_LastSpritePixelsPerUnit)
        return;
    if (!Object::op_Equality(m_Canvas, nullptr))
        m_Canvas->set_referencePixelsPerUnit(value);
    m_LastSpritePixelsPerUnit = value;
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::RangeAttribute;
using OrvaneEngine::TooltipAttribute;
}  // namespace

// Apply and the four calculations are registered as virtual, the two writers are not. The range on
// m_MatchWeight is an attribute of the field; the clamp in ApplyScreenRelative is what enforces it
// during the calculation.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::CanvasScaler, OrvaneEngine::CanvasUI::CanvasBehaviour,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Layout/Canvas Scaler"),
    FIELD(m_ScaleMode, ATTRIBUTE(TooltipAttribute, "Determines how UI elements in the Canvas are scaled.")),
    FIELD(m_SpritePixelsPerUnit,
          ATTRIBUTE(TooltipAttribute, "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite "
                                      "will cover one unit in the UI.")),
    FIELD(m_FixedScale, ATTRIBUTE(TooltipAttribute, "Scales all UI elements in the Canvas by this factor.")),
    FIELD(m_DesignResolution,
          ATTRIBUTE(TooltipAttribute,
                    "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be "
                    "scaled up, and if it's smaller, the UI will be scaled down. This is done in accordance with the "
                    "Screen Match Mode.")),
    FIELD(m_FitRule, ATTRIBUTE(TooltipAttribute, "A mode used to scale the canvas area if the aspect ratio of the "
                                                 "current resolution doesn't fit the reference resolution.")),
    FIELD(m_MatchWeight, ATTRIBUTE(RangeAttribute, 0.0f, 1.0f),
          ATTRIBUTE(TooltipAttribute,
                    "Determines if the scaling is using the width or height as reference, or a mix in between.")),
    FIELD(m_Unit, ATTRIBUTE(TooltipAttribute, "The physical unit to specify positions and sizes in.")),
    FIELD(m_FallbackScreenDpi, ATTRIBUTE(TooltipAttribute, "The DPI to assume if the screen DPI is not known.")),
    FIELD(m_SpriteDpi, ATTRIBUTE(TooltipAttribute, "The pixels per inch to use for sprites that have a 'Pixels Per "
                                                   "Unit' setting that matches the 'Reference Pixels Per Unit' "
                                                   "setting.")),
    FIELD(m_WorldPixelsPerUnit, ATTRIBUTE(TooltipAttribute, "The amount of pixels per unit to use for dynamically "
                                                            "created bitmaps in the UI, such as Text.")),
    PRIVATE_FIELD(m_Canvas), PRIVATE_FIELD(m_LastScale), PRIVATE_FIELD(m_LastSpritePixelsPerUnit),
    METHOD(get_scaleMode), METHOD(set_scaleMode), METHOD(get_spritePixelsPerUnit), METHOD(set_spritePixelsPerUnit),
    METHOD(get_fixedScale), METHOD(set_fixedScale), METHOD(get_designResolution), METHOD(set_designResolution),
    METHOD(get_fitRule), METHOD(set_fitRule), METHOD(get_matchWeight), METHOD(set_matchWeight), METHOD(get_unit),
    METHOD(set_unit), METHOD(get_fallbackScreenDpi), METHOD(set_fallbackScreenDpi), METHOD(get_spriteDpi),
    METHOD(set_spriteDpi), METHOD(get_worldPixelsPerUnit), METHOD(set_worldPixelsPerUnit), METHOD(OnEnable),
    METHOD(Update), METHOD(OnDisable), VIRTUAL_METHOD(Apply), VIRTUAL_METHOD(ApplyWorld), VIRTUAL_METHOD(ApplyFixed),
    VIRTUAL_METHOD(ApplyScreenRelative), VIRTUAL_METHOD(ApplyPhysical), METHOD(WriteScale),
    METHOD(WriteSpritePixelsPerUnit));
