#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace Pelk {

class PelkTable;
class PelkWidget;

// Tweens the width of the toolkit widget on its object (found on first use
// and again when it is gone), written through the widget's width setter.
// The blend is rounded to a whole pixel, halves to even (100 to 101 at 0.5
// writes 100), and not clamped. With repositionTable set, the table on the
// object or its nearest ancestor repositions after every sample. Without a
// widget the value raises "System"."NullReferenceException".
class PelkTweenWidth : public PelkTweener {
public:
    static constexpr const char* kComponentMenu = "Pelk/Tween/Tween Width";

    int32_t from = 100;
    int32_t to = 100;
    bool repositionTable = false;

    int32_t get_value();
    void set_value(int32_t value);
    // Obsolete (kValueAliasObsolete): value.
    int32_t get_legacyValueAlias() { return get_value(); }
    void set_legacyValueAlias(int32_t value) { set_value(value); }

    void OnUpdate(float factor, bool isFinished);
    void SetStartToCurrentValue() { from = get_value(); }
    void SetEndToCurrentValue() { to = get_value(); }
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

    // The group-0 width tween of the widget's object restarted from the
    // widget's width to width; a duration of 0 or below jumps there and
    // disables the tween. An absent widget raises
    // "System"."NullReferenceException".
    static PelkTweenWidth* Begin(PelkWidget* widget, float duration, int32_t width);

private:
    ORVANE_SCRIPT_ACCESS;

    PelkWidget* cachedWidget = nullptr;
    PelkTable* table = nullptr;
};

}  // namespace Pelk
