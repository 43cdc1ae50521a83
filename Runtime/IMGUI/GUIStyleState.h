#pragma once

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/objects/InstanceID.h"

class Texture;

// How a GUI style draws in one state (normal, hover, active, focused and
// their "on" twins): a background texture and a text colour.
struct GUIStyleState {
    InstanceID background = 0;  // a Texture2D, 0 for none
    ColorRGBA textColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The background texture while it is alive, else null (a destroyed
    // background counts as none). Main thread.
    Texture* GetBackground() const;
    bool HasBackground() const { return GetBackground() != nullptr; }

    friend bool operator==(const GUIStyleState& a, const GUIStyleState& b)
    {
        return a.background == b.background && a.textColor == b.textColor;
    }
};
