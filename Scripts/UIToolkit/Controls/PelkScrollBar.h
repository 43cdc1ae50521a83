#pragma once

#include <cstdint>

#include "Scripts/UIToolkit/Controls/PelkSlider.h"

namespace Pelk {

// The scroll-bar kind of slider: the fill widget is a thumb covering barSize
// of the track, slid along it by the value; scroll views drive the value and
// the size. A point maps to a value over the track less the thumb, so a
// thumb as long as the track (barSize 1) maps every point to the value.
//
// Overrides all four operations: ConvertLegacy (the older scroll format,
// whose vertical mapping is the opposite of the slider's), HookEvents (the
// slider's, and the thumb's own listener when it lies on another object),
// ValueAtLocalPoint and Refresh. Main thread only.
class PelkScrollBar : public PelkSlider {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Pelk Scroll Bar";

    // ---- Fields after PelkSlider's, in scene-data order ----
    // The share of the track the thumb covers, 0..1.
    float barSize = 1.0f;
    // The older format: scroll value and direction (0 horizontal, 1
    // vertical, 2 already converted).
    float legacyScroll = 0.0f;
    int32_t legacyScrollDirection = kLegacyConverted;

    float get_barSize() { return barSize; }
    // Clamped to [0, 1] (NaN gives 0); a change is stored, a refresh is due,
    // and an active and enabled bar notifies (not while a bar is notifying,
    // and even with no valid callback) and refreshes.
    void set_barSize(float size);

    // Obsolete (kObsoleteValueText): the value.
    float get_scrollValue() { return get_value(); }
    void set_scrollValue(float newValue) { set_value(newValue); }

    // ---- Overridable operations (this class's bodies) ----
    void ConvertLegacy();
    void HookEvents();
    float ValueAtLocalPoint(Vector2 localPosition);
    void Refresh();
};

}  // namespace Pelk
