#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine::CanvasUI {

// How an image lays its sprite out in its rect.
enum class ImageDrawMode : int32_t { Stretched = 0, NineSliced = 1, Tiled = 2, Filled = 3 };

// The shape a filled image grows in.
enum class ImageFillMethod : int32_t { Horizontal = 0, Vertical = 1, RadialQuarter = 2, RadialHalf = 3, RadialFull = 4 };

// The persisted drawing settings of an image. Every setter answers whether
// the value changed (so the image marks its vertices dirty); writing an
// equal value changes nothing.
class ImageSettings {
public:
    ImageDrawMode get_drawMode() const { return drawMode_; }
    bool set_drawMode(ImageDrawMode value);
    bool get_keepAspect() const { return keepAspect_; }
    bool set_keepAspect(bool value);
    bool get_drawCenter() const { return drawCenter_; }
    bool set_drawCenter(bool value);
    ImageFillMethod get_fillMethod() const { return fillMethod_; }
    // A change also resets fillStart to 0.
    bool set_fillMethod(ImageFillMethod value);
    float get_fillFraction() const { return fillFraction_; }
    // The value is clamped to [0, 1] first (NaN reads as 0).
    bool set_fillFraction(float value);
    bool get_clockwiseFill() const { return clockwiseFill_; }
    bool set_clockwiseFill(bool value);
    // The start edge (0, 1 for the linear methods) or corner (0 to 3).
    int32_t get_fillStart() const { return fillStart_; }
    bool set_fillStart(int32_t value);

    // Repairs settings read from data: an out-of-range fillStart becomes 0,
    // fillFraction is clamped to [0, 1].
    void OnAfterDeserialize();

    // Stores the values as read from data, unchecked; OnAfterDeserialize
    // repairs them.
    void LoadFill(ImageFillMethod method, int32_t start, float fraction);

private:
    ORVANE_SCRIPT_ACCESS;
    ImageDrawMode drawMode_ = ImageDrawMode::Stretched;
    bool keepAspect_ = false;
    bool drawCenter_ = true;
    ImageFillMethod fillMethod_ = ImageFillMethod::RadialFull;
    float fillFraction_ = 1.0f;
    bool clockwiseFill_ = true;
    int32_t fillStart_ = 0;
};

}  // namespace OrvaneEngine::CanvasUI
