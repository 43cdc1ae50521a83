#pragma once

#include <cmath>
#include <cstdint>

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

class PelkTable;
class PelkTweener;
class PelkWidget;

// What the tween components share about their targets: the cached lookups
// of a required camera or widget, the whole-pixel blend of the size tweens,
// the table that repositions after a size or scale write, the end of an
// instant begin, and the test that keeps values that are not finite from
// reaching a target. Main thread only.
class PelkTweenTargets {
public:
    // The camera or widget on the tween's object: the cached one while it
    // lives, else looked up again into `cached`; none raises
    // "System"."NullReferenceException".
    static OrvaneEngine::Camera* RequireCamera(PelkTweener* tween, OrvaneEngine::Camera*& cached);
    static PelkWidget* RequireWidget(PelkTweener* tween, PelkWidget*& cached);
    // The tween's transform, cached in `cached` while it lives.
    static OrvaneEngine::Transform* TransformOf(PelkTweener* tween, OrvaneEngine::Transform*& cached);

    // from * (1 - f) + to * f rounded halves to even (100 to 101 at 0.5 is
    // 100) into `pixels`; false, `pixels` untouched, when that is not finite.
    static bool BlendPixels(int32_t from, int32_t to, float factor, int32_t& pixels);

    // After a size or scale write: while repositionTable is set, the table
    // on the tween's object or its nearest ancestor (looked up while `table`
    // holds none) is asked to reposition; without one the flag is cleared.
    static void RepositionTable(PelkTweener* tween, bool& repositionTable, PelkTable*& table);

    // A begin's end: a duration of 0 or below (or NaN) samples the end as
    // finished and disables the tween at once, without notifications.
    static void JumpToEndWhenInstant(PelkTweener* tween, float duration);

    // Whether every component is a finite number: a tween writes no other
    // value to its target (an end that is NaN or infinite leaves it as is).
    static bool IsFinite(float v) { return std::isfinite(v); }
    static bool IsFinite(OrvaneEngine::Vector3 v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }
    static bool IsFinite(OrvaneEngine::Quaternion q)
    {
        return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
    }
    static bool IsFinite(OrvaneEngine::Color c)
    {
        return IsFinite(c.r) && IsFinite(c.g) && IsFinite(c.b) && IsFinite(c.a);
    }
};

}  // namespace Pelk
