#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Object;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Vector3;

constexpr float kFloatMax = 3.4028235e38f;

struct BoundsWalk {
    Matrix4x4 toLocal;
    bool considerInactive;
    Vector3 min{kFloatMax, kFloatMax, kFloatMax};
    Vector3 max{-kFloatMax, -kFloatMax, -kFloatMax};
    bool found = false;

    void AddCorners(PelkRect::Points* corners)
    {
        for (uintptr_t i = 0; i < 4; ++i)
        {
            const Vector3 p = toLocal.MultiplyPointAffine((*corners)[i]);
            min = Vector3::ComponentMinimum(min, p);
            max = Vector3::ComponentMaximum(max, p);
        }
        found = true;
    }

    void Visit(OrvaneEngine::Transform* node, bool isRoot, bool considerChildren)
    {
        OrvaneEngine::GameObject* go = node->get_gameObject();
        if (!considerInactive && !go->get_activeInHierarchy())
            return;
        if (!isRoot)
            if (UIPanel* panel = go->GetComponent<UIPanel>())
            {
                if (!panel->get_enabled())
                    return;
                if (panel->get_clipMode() != ClipMode::None)
                {
                    AddCorners(PelkRect::CallGetWorldCorners(panel));
                    return;
                }
            }
        PelkWidget* widget = go->GetComponent<PelkWidget>();
        if (widget != nullptr && widget->get_enabled())
        {
            AddCorners(PelkRect::CallGetWorldCorners(widget));
            if (!considerChildren)
                return;
        }
        const int32_t count = node->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            Visit(node->GetChild(i), false, true);
    }
};

Vector3 Rotated(const Quaternion& rot, float x, float y) { return rot * Vector3(x, y, 0.0f); }

}  // namespace

float PelkMathUtil::Lerp(float from, float to, float factor) { return from * (1.0f - factor) + to * factor; }

float PelkMathUtil::WrapDegrees(float degrees)
{
    if (!std::isfinite(degrees))
        return degrees;
    // Whole turns first, so a huge angle does not loop for ages.
    if (std::fabs(degrees) > 360.0f * 1024.0f)
        degrees = std::fmod(degrees, 360.0f);
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

PelkMathUtil::Vector2 PelkMathUtil::PivotOffset(PivotPoint pivot)
{
    const int32_t index = static_cast<int32_t>(pivot);
    const int32_t column = index % 3, row = index / 3;
    const float x = column == 0 ? 0.0f : (column == 1 ? 0.5f : 1.0f);
    const float y = row == 0 ? 1.0f : (row == 1 ? 0.5f : 0.0f);
    return Vector2(x, y);
}

PivotPoint PelkMathUtil::PivotFromOffset(Vector2 offset)
{
    const int32_t column = offset.x == 0.0f ? 0 : (offset.x == 1.0f ? 2 : 1);
    const int32_t row = offset.y == 1.0f ? 0 : (offset.y == 0.0f ? 2 : 1);
    return static_cast<PivotPoint>(row * 3 + column);
}

PelkMathUtil::Vector2 PelkMathUtil::FitRectInside(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    auto axis = [](float lo, float hi, float areaLo, float areaHi) {
        const float excess = (hi - lo) - (areaHi - areaLo);
        if (excess > 0.0f)
        {
            areaLo -= excess;
            areaHi += excess;
        }
        float offset = 0.0f;
        if (lo < areaLo)
            offset += areaLo - lo;
        if (hi > areaHi)
            offset -= hi - areaHi;
        return offset;
    };
    return Vector2(axis(minRect.x, maxRect.x, minArea.x, maxArea.x), axis(minRect.y, maxRect.y, minArea.y, maxArea.y));
}

PelkMathUtil::Bounds PelkMathUtil::RelativeWidgetBounds(Transform* relativeTo, Transform* content,
                                                        bool considerInactive, bool considerChildren)
{
    if (!Object::op_Implicit(content) || !Object::op_Implicit(relativeTo))
        return Bounds(Vector3(), Vector3());
    BoundsWalk walk{relativeTo->get_worldToLocalMatrix(), considerInactive};
    walk.Visit(content, true, considerChildren);
    if (!walk.found)
        return Bounds(Vector3(), Vector3());
    Bounds bounds(walk.min, Vector3());
    bounds.Encapsulate(walk.max);
    return bounds;
}

PelkMathUtil::Bounds PelkMathUtil::RelativeWidgetBounds(Transform* t)
{
    return RelativeWidgetBounds(t, t, false, true);
}

PelkMathUtil::Bounds PelkMathUtil::RelativeWidgetBounds(Transform* t, bool considerInactive)
{
    return RelativeWidgetBounds(t, t, considerInactive, true);
}

PelkMathUtil::Bounds PelkMathUtil::RelativeWidgetBounds(Transform* relativeTo, Transform* content)
{
    return RelativeWidgetBounds(relativeTo, content, false, true);
}

void PelkMathUtil::MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top)
{
    MoveWidgetEdges(w, left, bottom, right, top, 2, 2, 100000, 100000);
}

void PelkMathUtil::MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                   int32_t minHeight)
{
    MoveWidgetEdges(w, left, bottom, right, top, minWidth, minHeight, 100000, 100000);
}

void PelkMathUtil::MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                   int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    if (!Object::op_Implicit(w))
        return;
    const Vector2 piv = w->GetPivotOffset();
    Transform* t = w->GetTransformCached();
    const Quaternion rot = t->get_localRotation();
    int32_t dl = Mathf::RoundAsInt(left), db = Mathf::RoundAsInt(bottom);
    int32_t dr = Mathf::RoundAsInt(right), dt = Mathf::RoundAsInt(top);
    if (piv.x == 0.5f && (dl == 0 || dr == 0))
    {
        dl &= ~1;
        dr &= ~1;
    }
    if (piv.y == 0.5f && (db == 0 || dt == 0))
    {
        db &= ~1;
        dt &= ~1;
    }
    const float fl = static_cast<float>(dl), fb = static_cast<float>(db);
    const float fr = static_cast<float>(dr), ft = static_cast<float>(dt);
    const Vector3 l = Rotated(rot, fl, 0.0f), r = Rotated(rot, fr, 0.0f);
    const Vector3 tp = Rotated(rot, 0.0f, ft), bt = Rotated(rot, 0.0f, fb);
    Vector3 offset;
    switch (w->pivot)
    {
    case PivotPoint::TopLeft: offset = Rotated(rot, fl, ft); break;
    case PivotPoint::TopRight: offset = Rotated(rot, fr, ft); break;
    case PivotPoint::BottomLeft: offset = Rotated(rot, fl, fb); break;
    case PivotPoint::BottomRight: offset = Rotated(rot, fr, fb); break;
    case PivotPoint::Left: offset = l + (tp + bt) * 0.5f; break;
    case PivotPoint::Right: offset = r + (tp + bt) * 0.5f; break;
    case PivotPoint::Top: offset = (l + r) * 0.5f + tp; break;
    case PivotPoint::Bottom: offset = (l + r) * 0.5f + bt; break;
    case PivotPoint::Center: offset = (l + r + tp + bt) * 0.5f; break;
    default: break;
    }
    const int32_t minX = std::max(minWidth, PelkWidget::CallGetMinWidth(w));
    const int32_t minY = std::max(minHeight, PelkWidget::CallGetMinHeight(w));
    // Int sums wrap as the script runtime's do.
    const auto wrap = [](int32_t a, int32_t b, int32_t c) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) - static_cast<uint32_t>(c));
    };
    const int32_t wantedW = wrap(w->width, dr, dl), wantedH = wrap(w->height, dt, db);
    int32_t newW = wantedW < minX ? minX : std::min(maxWidth, wantedW);
    int32_t newH = wantedH < minY ? minY : std::min(maxHeight, wantedH);
    Vector3 correction;
    if (newW != wantedW)
    {
        const float diff = static_cast<float>(newW) - static_cast<float>(wantedW);
        correction.x = dl != 0 ? -diff * (1.0f - piv.x) : diff * piv.x;
    }
    if (newH != wantedH)
    {
        const float diff = static_cast<float>(newH) - static_cast<float>(wantedH);
        correction.y = db != 0 ? -diff * (1.0f - piv.y) : diff * piv.y;
    }
    const Vector3 shift = offset + rot * correction;
    Vector3 position = t->get_localPosition();
    position.x += shift.x;
    position.y += shift.y;
    t->set_localPosition(position);
    if (piv.x == 0.5f)
        newW &= ~1;
    if (piv.y == 0.5f)
        newH &= ~1;
    w->SetSize(newW, newH);
    if (!w->IsAnchored())
        return;
    Transform* parent = t->get_parent();
    const float x0 = position.x - piv.x * static_cast<float>(newW);
    const float y0 = position.y - piv.y * static_cast<float>(newH);
    if (Object::op_Implicit(w->leftSide->target))
        w->leftSide->FitOffsetX(parent, x0);
    if (Object::op_Implicit(w->rightSide->target))
        w->rightSide->FitOffsetX(parent, x0 + static_cast<float>(newW));
    if (Object::op_Implicit(w->bottomSide->target))
        w->bottomSide->FitOffsetY(parent, y0);
    if (Object::op_Implicit(w->topSide->target))
        w->topSide->FitOffsetY(parent, y0 + static_cast<float>(newH));
}

int32_t PelkMathUtil::ScaleForDPI(int32_t height)
{
    float dpi = OrvaneEngine::Screen::get_dpi();
    // No dpi, and a screen that reports an unknown one as negative.
    if (!(dpi > 0.0f) || !std::isfinite(dpi))
    {
        const int32_t platform = OrvaneEngine::Application::get_platform();
        dpi = platform == 8 || platform == 11 ? 160.0f : 96.0f;
    }
    int32_t result = Mathf::RoundAsInt(96.0f / dpi * static_cast<float>(height));
    if ((result & 1) != 0)
        result = static_cast<int32_t>(static_cast<uint32_t>(result) + 1u);
    return result;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkMathUtil, ScriptObject, METHOD(Lerp), METHOD(WrapDegrees), METHOD(PivotOffset),
                    METHOD(PivotFromOffset), METHOD(FitRectInside), METHOD(ScaleForDPI));
