/*
 * Turns a slider into a scroll bar whose thumb has a length. Refresh maps the value to the thumb's
 * draw region, and ValueAtLocalPoint does the reverse for the pointer handlers inherited from the
 * slider. Both keep the thumb's centre half a thumb away from either end of the track, so they
 * must change together. Without a live fill widget both fall back to the progress bar's versions.
 */
#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkScrollBar::set_barSize(float size)
{
    const float s = ClampToUnit(size);
    if (s == barSize)
        return;
    // Stored before the callbacks run, so listeners already read the new size.
    barSize = s;
    dirty = true;
    if (!IsLive())
        return;
    RunChangeCallbacks();
    CallRefresh(this);
}

void PelkScrollBar::ConvertLegacy()
{
    if (legacyScrollDirection == kLegacyConverted)
        return;
    // Written straight to the field, so converting notifies nobody.
    value = ClampToUnit(legacyScroll);
    if (legacyScrollDirection == 0)
        fillDirection = legacyInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        fillDirection = legacyInverted ? FillDirection::BottomToTop : FillDirection::TopToBottom;
    legacyScrollDirection = kLegacyConverted;
}

void PelkScrollBar::HookEvents()
{
    PelkSlider::HookEvents();
    if (!IsAlive(fillWidget))
        return;
    GameObject* thumb = fillWidget->get_gameObject();
    // A thumb on the bar's own object gets no listener of its own here; the track handlers are
    // hooked by the slider's HookEvents.
    if (thumb == get_gameObject())
        return;
    if (!IsAlive(thumb->GetComponent<Collider>()) && !IsAlive(thumb->GetComponent<Collider2D>()))
        return;
    ListenToFill(thumb);
    fillWidget->keepColliderSized = true;
}

float PelkScrollBar::ValueAtLocalPoint(Vector2 localPosition)
{
    if (!IsAlive(fillWidget))
        return PelkProgressBar::ValueAtLocalPoint(localPosition);
    // On a track from 0 to 100 with barSize 0.2, half is 0.1 and the usable range is 10 to 90. A
    // point at 30 gives (30 - 10) / 80 = 0.25, or 0.75 when inverted. Points outside the range
    // give results below 0 or above 1.
    const float half = ClampToUnit(barSize) * 0.5f;
    PelkRect::Points* corners = PelkRect::CallGetLocalCorners(fillWidget);
    const Vector3 c0 = (*corners)[0];
    const Vector3 c1 = (*corners)[1];
    const Vector3 c2 = (*corners)[2];
    const Vector3 c3 = (*corners)[3];
    float min, max, d;
    if (get_isHorizontal()) {
        min = Mathf::Interpolate(c0.x, c2.x, half);
        max = Mathf::Interpolate(c0.x, c2.x, 1.0f - half);
        d = localPosition.x;
    } else {
        min = Mathf::Interpolate(c0.y, c1.y, half);
        max = Mathf::Interpolate(c3.y, c2.y, 1.0f - half);
        d = localPosition.y;
    }
    const float span = max - min;
    // A full-length thumb or a track of no length leaves no range to divide by.
    if (span == 0.0f)
        return get_value();
    return get_isInverted() ? (max - d) / span : (d - min) / span;
}

void PelkScrollBar::Refresh()
{
    if (!IsAlive(fillWidget)) {
        PelkProgressBar::Refresh();
        return;
    }
    dirty = false;
    const float half = ClampToUnit(barSize) * 0.5f;
    // With barSize 0.2 and value 0.25, centre is 0.3 and the thumb covers 0.2 to 0.4; inverted, it
    // is mirrored to 0.6 to 0.8.
    const float centre = Mathf::Interpolate(half, 1.0f - half, get_value());
    float start = centre - half;
    float end = centre + half;
    if (get_isInverted()) {
        start = 1.0f - (half + centre);
        end = 1.0f - (centre - half);
    }
    fillWidget->set_drawRegion(get_isHorizontal() ? Vector4(start, 0.0f, end, 1.0f)
                                                  : Vector4(0.0f, start, 1.0f, end));
    if (!IsAlive(handle))
        return;
    // Read after the draw region is set, because the handle goes to the middle of the thumb as now
    // drawn.
    const Vector4 drawn = PelkWidget::CallGetDrawingRect(fillWidget);
    const Vector3 middle((drawn.x + drawn.z) * 0.5f, (drawn.y + drawn.w) * 0.5f, 0.0f);
    PlaceHandle(fillWidget->get_transform()->TransformPoint(middle));
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkScrollBar, Pelk::PelkSlider,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkScrollBar::kComponentMenu),
                    CLASS_ATTRIBUTE(OrvaneEngine::ExecuteInEditMode), FIELD(barSize), FIELD(legacyScroll),
                    FIELD(legacyScrollDirection), METHOD(get_barSize), METHOD(set_barSize),
                    METHOD(get_scrollValue), METHOD(set_scrollValue), VIRTUAL_METHOD(ConvertLegacy),
                    VIRTUAL_METHOD(HookEvents), VIRTUAL_METHOD(ValueAtLocalPoint), VIRTUAL_METHOD(Refresh));
PELK_NATIVE_BODY(Pelk::PelkScrollBar, ValueAtLocalPoint);
PELK_NATIVE_BODY(Pelk::PelkScrollBar, Refresh);
PELK_NATIVE_BODY(Pelk::PelkScrollBar, ConvertLegacy);
PELK_NATIVE_BODY(Pelk::PelkScrollBar, HookEvents);
