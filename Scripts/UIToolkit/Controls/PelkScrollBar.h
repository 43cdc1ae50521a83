#pragma once

#include <cstdint>

#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"

namespace Pelk {

// The scroll-bar kind of progress bar: its thumb covers barSize of the
// track. So far it holds the size and notifies the bar's change listeners
// when it changes; the thumb's drawing and dragging come with the controls.
// Main thread only.
class PelkScrollBar : public PelkProgressBar {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Pelk Scroll Bar";

    // ---- Fields after PelkProgressBar's, in scene-data order ----
    // The share of the track the thumb covers, 0..1.
    float barSize = 1.0f;

    float get_barSize() { return barSize; }
    // Clamped to 0..1 (NaN gives 0); a change notifies the change listeners
    // of an active and enabled bar (not while a bar is notifying).
    void set_barSize(float value);
};

}  // namespace Pelk
