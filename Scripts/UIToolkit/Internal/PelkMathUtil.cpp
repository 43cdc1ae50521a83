/*
 * Gives the UI toolkit its stateless helpers for indices, angles, hex and binary text, colours,
 * texture rectangles, damped motion, picking distances, camera conversions, and the measuring,
 * moving and resizing of widgets. The bounds methods share one recursive walk, BoundsWalk, which
 * collects widget corners in a chosen space and turns them into a box. The resizing methods end in
 * the longest MoveWidgetEdges overload, which changes position, size and anchors together. Damped
 * motion is counted in whole milliseconds, so that it depends on elapsed time rather than on the
 * number of frames. Nothing is kept between calls; results go into return values, reference
 * arguments or the objects passed in.
 */
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;
using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Object;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

// The largest finite float. A walk starts with min at this value and max at its negative, so the
// first point replaces both.
constexpr float kFloatMax = 3.4028235e38f;

// The local matrix of t (place, rotation, scale), in plain arithmetic.
Matrix4x4 LocalMatrix(OrvaneEngine::Transform* t)
{
    Vector3 p, s;
    Quaternion q;
    t->INTERNAL_get_localPosition(&p);
    t->INTERNAL_get_localRotation(&q);
    t->INTERNAL_get_localScale(&s);
    // The usual conversion of a unit quaternion to a rotation matrix, with each column then
    // multiplied by its axis's scale. For 90 degrees about z, z and w are about 0.7071, so zz and
    // wz are 1: m00 becomes 0 and m10 becomes s.x, which turns the x axis onto y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    m.m00 = (1.0f - (yy + zz)) * s.x;
    m.m10 = (xy + wz) * s.x;
    m.m20 = (xz - wy) * s.x;
    m.m01 = (xy - wz) * s.y;
    m.m11 = (1.0f - (xx + zz)) * s.y;
    m.m21 = (yz + wx) * s.y;
    m.m02 = (xz + wy) * s.z;
    m.m12 = (yz - wx) * s.z;
    m.m22 = (1.0f - (xx + yy)) * s.z;
    m.m03 = p.x;
    m.m13 = p.y;
    m.m23 = p.z;
    // Of the bottom row only this element is written. AffineProduct and the corner function in
    // AddWidget do not read that row at all.
    m.m33 = 1.0f;
    return m;
}

// a × b for affine matrices (bottom rows 0 0 0 1).
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 m;
    m.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
    m.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
    m.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
    // The last column also takes a's own translation, because the bottom right element of b counts
    // as 1.
    m.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03;
    m.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
    m.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
    m.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
    m.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13;
    m.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
    m.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
    m.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
    m.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23;
    m.m33 = 1.0f;
    return m;
}

// One recursive pass over a transform tree that gathers the corners of enabled widgets in the
// root's space. The callers fill the first members by position in braces, so toLocal,
// considerInactive and panelsClip must stay first and in this order. Without chain mode toLocal
// has to be filled before Visit; in chain mode chainRoot has to be set and haveToLocal cleared.
struct BoundsWalk {
    // Into the root's space (relativeTo's); in chain mode fetched only when
    // a rect's corners come from the engine's world.
    Matrix4x4 toLocal;
    bool considerInactive;
    // Clipping panels below the root count with their own corners.
    bool panelsClip = true;
    // Until found is set, min and max are an inverted box and not usable as bounds.
    Vector3 min{kFloatMax, kFloatMax, kFloatMax};
    Vector3 max{-kFloatMax, -kFloatMax, -kFloatMax};
    bool found = false;
    // Where set, the root's panel is looked at too: false is stored there
    // when a walk from the root's parent would skip the root or cut it at
    // its panel (a disabled or clipping panel).
    bool* rootPanel = nullptr;
    // Where set, each object's rects are fetched into it at once.
    PelkMathUtil::RectList* rects = nullptr;
    // Whether FindRects has found the widget too.
    bool widgetFound = false;
    // Chain mode, for a walk whose root is relativeTo: a node's matrix into
    // the root's space is its parent's times its own local matrix, so that
    // plain widgets need no world matrices at all.
    OrvaneEngine::Transform* chainRoot = nullptr;
    // True by default, as the caller normally passes toLocal in. ChildWidgetBounds clears it,
    // which makes ToLocal fetch the matrix on first use.
    bool haveToLocal = true;

    const Matrix4x4& ToLocal()
    {
        if (!haveToLocal)
        {
            toLocal = chainRoot->get_worldToLocalMatrix();
            haveToLocal = true;
        }
        return toLocal;
    }

    // The box of the corners found; zero size at the fallback without any.
    OrvaneEngine::Bounds Result(Vector3 fallback) const
    {
        if (!found)
            return OrvaneEngine::Bounds(fallback, Vector3());
        // Bounds(min, zero size) with max encapsulated, axis by axis.
        const auto axis = [](float m, float p, float& centre, float& extent) {
            // For min 10 and max 30 the extent is 10 and the centre 20. The extent is half the
            // size, as set_extent expects.
            const float lo = m - 0.0f, hi = m + 0.0f;
            const float a = lo < p ? lo : p, b = hi > p ? hi : p;
            extent = (b - a) * 0.5f;
            centre = a + extent;
        };
        Vector3 centre, extent;
        axis(min.x, max.x, centre.x, extent.x);
        axis(min.y, max.y, centre.y, extent.y);
        axis(min.z, max.z, centre.z, extent.z);
        OrvaneEngine::Bounds bounds;
        bounds.set_center(centre);
        bounds.set_extent(extent);
        return bounds;
    }

    void Add(Vector3 p)
    {
        // Each point is tested against both ends, so a single point already gives a valid box. A
        // NaN coordinate fails both comparisons and leaves its axis unchanged.
        min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z};
        max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z};
    }

    void AddCorners(PelkRect::Points* corners)
    {
        // The corners come in world space, so this is the place where chain mode needs the root's
        // world matrix after all.
        const Matrix4x4& m = ToLocal();
        for (uintptr_t i = 0; i < 4; ++i)
            Add(m.MultiplyPointAffine((*corners)[i]));
        found = true;
    }

    // A widget that keeps the base world corners has its local rectangle's
    // corners put through one matrix (toLocal times the widget's
    // local-to-world) here; any other asks the widget for them.
    // (In chain mode, nodeToRoot is the matrix of the widget's node.)
    void AddWidget(PelkWidget* widget, const Matrix4x4* nodeToRoot)
    {
        // Holds two opposite corners of the local rectangle: x and y of one, then z and w as x and
        // y of the other.
        OrvaneEngine::Vector4 r;
        if (!widget->GetPlainLocalRectangle(r))
        {
            AddCorners(PelkRect::CallGetWorldCorners(widget));
            return;
        }
        // toLocal is read directly here instead of through ToLocal(). That works because
        // nodeToRoot is null only outside chain mode, where the caller has already filled toLocal.
        const Matrix4x4 m = nodeToRoot != nullptr
                                ? *nodeToRoot
                                : toLocal * widget->GetTransformCached()->get_localToWorldMatrix();
        const auto corner = [&m](float x, float y) {
            return Vector3(m.m00 * x + m.m01 * y + m.m03, m.m10 * x + m.m11 * y + m.m13,
                           m.m20 * x + m.m21 * y + m.m23);
        };
        Add(corner(r.x, r.y));
        Add(corner(r.x, r.w));
        Add(corner(r.z, r.w));
        Add(corner(r.z, r.y));
        found = true;
    }

    // The object's first panel (looked up only when wanted, or with the
    // scratch list) and first widget (null when there is none): from one
    // query of the object's rects when the walk has a scratch list.
    void FindRects(OrvaneEngine::GameObject* go, bool wantPanel, UIPanel*& panel, PelkWidget*& widget)
    {
        // Without a scratch list the widget is not looked up yet. Visit does so after the panel
        // test, which spares the lookup for objects whose panel ends the branch.
        if (rects == nullptr)
        {
            panel = wantPanel ? go->GetComponent<UIPanel>() : nullptr;
            widget = nullptr;
            widgetFound = false;
            return;
        }
        // One query serves both lookups. The loop keeps the first widget and the first panel in
        // the list's order and stops once it has both.
        go->GetComponents<PelkRect>(rects);
        panel = nullptr;
        widget = nullptr;
        for (int32_t i = 0, n = rects->get_Count(); i < n && (panel == nullptr || widget == nullptr); ++i)
        {
            // A rect is a widget or a panel, never both: a widget is not
            // tested for a panel.
            PelkRect* rect = (*rects)[i];
            if (PelkWidget* asWidget = ScriptCasts::TestCast<PelkWidget>(rect))
            {
                if (widget == nullptr)
                    widget = asWidget;
            }
            else if (panel == nullptr)
                panel = ScriptCasts::TestCast<UIPanel>(rect);
        }
        widgetFound = true;
    }

    // parentToRoot: the parent's matrix into the root's space (chain mode).
    void Visit(OrvaneEngine::Transform* node, bool isRoot, bool considerChildren,
               const Matrix4x4* parentToRoot = nullptr)
    {
        OrvaneEngine::GameObject* go = node->get_gameObject();
        // An inactive object ends its whole branch, since its children are inactive in the
        // hierarchy too.
        if (!considerInactive && !go->get_activeInHierarchy())
            return;
        const bool wantPanel = isRoot ? rootPanel != nullptr : panelsClip;
        UIPanel* panel = nullptr;
        PelkWidget* widget = nullptr;
        FindRects(go, wantPanel, panel, widget);
        if (wantPanel && panel != nullptr)
        {
            // At the root the panel is only reported through rootPanel and the walk goes on. Below
            // the root a disabled panel removes its branch from the box, and a clipping panel
            // stands in for its branch with its own four corners, because content outside the clip
            // area should not enlarge the box.
            const bool cuts = !panel->get_enabled() || panel->get_clipMode() != ClipMode::None;
            if (isRoot)
                *rootPanel = !cuts;
            else if (!panel->get_enabled())
                return;
            else if (panel->get_clipMode() != ClipMode::None)
            {
                AddCorners(PelkRect::CallGetWorldCorners(panel));
                return;
            }
        }
        if (!widgetFound)
            widget = go->GetComponent<PelkWidget>();
        // The node's matrix into the root's space, made when first needed.
        Matrix4x4 own;
        // Points to own once the matrix is made. own lives in this call's frame, which outlasts
        // the recursive calls for the children that receive the pointer.
        const Matrix4x4* toRoot = nullptr;
        const auto nodeToRoot = [&]() -> const Matrix4x4* {
            if (chainRoot != nullptr && toRoot == nullptr)
            {
                // The root gets the identity because the result is wanted in its own space; using
                // its local matrix would move the box into the parent's space. Below the root
                // parentToRoot is set in chain mode, as each parent passes its own matrix down.
                own = isRoot ? Matrix4x4::get_identityMatrix() : AffineProduct(*parentToRoot, LocalMatrix(node));
                toRoot = &own;
            }
            return toRoot;
        };
        if (widget != nullptr && widget->get_enabled())
        {
            AddWidget(widget, nodeToRoot());
            // Turning considerChildren off stops the walk only if this node has an enabled widget.
            // Otherwise the children are searched to full depth, since they are visited with the
            // flag on.
            if (!considerChildren)
                return;
        }
        const int32_t count = node->get_childCount();
        // The matrix is requested only when there is a child, so a leaf without a widget computes
        // none.
        for (int32_t i = 0; i < count; ++i)
            Visit(node->GetChild(i), false, true, nodeToRoot());
    }
};

Vector3 Rotated(const Quaternion& rot, float x, float y) { return rot * Vector3(x, y, 0.0f); }

// The simulated milliseconds of a time step: at most 1 s, none for a
// negative or non-finite step.
int32_t SpringMilliseconds(float deltaTime)
{
    // Written as a negated comparison so that NaN gives 0 as well. A step of 0.016 s gives 16, 5 s
    // gives 1000, and a step under half a millisecond rounds to 0 and causes no motion.
    if (!(deltaTime > 0.0f))
        return 0;
    return Mathf::RoundAsInt(std::min(deltaTime, 1.0f) * 1000.0f);
}

// The channel's byte: × 255, clamped, rounded halves to even.
uint32_t ChannelByte(float channel)
{
    const float scaled = channel * 255.0f;
    // The negated test sends NaN to 0, and the upper clamp comes before the conversion, so the
    // integer stays in 0 to 255. A channel of 0.5 scales to 127.5 and gives 128.
    if (!(scaled > 0.0f))
        return 0u;
    return static_cast<uint32_t>(Mathf::RoundAsInt(std::min(scaled, 255.0f)));
}

OrvaneEngine::Color ColorFromBytes(uint32_t value)
{
    // About 1/255, so byte 128 becomes about 0.502. Red is taken from the highest byte and alpha
    // from the lowest, the layout that PackColor writes.
    constexpr float kByteUnit = 0.003921569f;
    return OrvaneEngine::Color(static_cast<float>((value >> 24) & 0xFFu) * kByteUnit,
                               static_cast<float>((value >> 16) & 0xFFu) * kByteUnit,
                               static_cast<float>((value >> 8) & 0xFFu) * kByteUnit,
                               static_cast<float>(value & 0xFFu) * kByteUnit);
}

ScriptString* HexText(uint32_t value, int32_t digits)
{
    // Room for eight digits and the terminator. The width given to snprintf is only a minimum, so
    // callers mask the value to the number of digits they ask for; 5 with two digits gives "05".
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return ScriptString::NewUtf8(text);
}

// The factor that takes a decaying velocity's offset: the limit of
// (d − 1) / ln k where k is 1 is ms.
float DecayOffsetFactor(float k, float d, int32_t ms)
{
    // Summing k to the power t over ms milliseconds gives (d - 1) / ln k. For k 0.99 and 100 ms, d
    // is about 0.366 and the sum about 63.1, so the factor is about 3.79 against 6 without decay.
    // The separate branch avoids 0 divided by 0 when k is 1.
    const float lnK = std::log(k);
    if (lnK == 0.0f)
        return static_cast<float>(ms) * 0.06f;
    return (d - 1.0f) / lnK * 0.06f;
}

// Decays velocity in place and gives the offset factor.
template <class V>
V DecayVelocity(V& velocity, float strength, float deltaTime)
{
    const int32_t ms = SpringMilliseconds(deltaTime);
    // The share of the velocity kept per millisecond: strength 10 gives 0.99, strength 0 gives 1
    // and keeps the velocity constant.
    const float k = 1.0f - strength * 0.001f;
    // The logarithm and the power below need a positive, finite k, so the other cases leave here
    // with no offset.
    if (!(k > 0.0f) || !std::isfinite(k))
    {
        // Strength 1000 or more stops the motion at once; a NaN one too.
        if (ms > 0 || !std::isfinite(k))
            velocity = V();
        return V();
    }
    const float d = std::pow(k, static_cast<float>(ms));
    if (!std::isfinite(d))
    {
        // A negative strength so large that the velocity would overflow.
        velocity = V();
        return V();
    }
    // The offset has to be taken from the velocity before it decays, because the factor already
    // covers the decay during the step.
    const V offset = velocity * DecayOffsetFactor(k, d, ms);
    velocity = velocity * d;
    return offset;
}

bool EvenOddInside(const Vector2* v, Vector2 pos)
{
    bool inside = false;
    // j trails i by one and starts at 3, so the edges tested are 3-0, 0-1, 1-2 and 2-3. Each edge
    // crossed by a horizontal ray from pos flips the result, and an odd number of crossings means
    // inside. The first comparison is true only if the two y values differ, so the division that
    // follows cannot be by zero.
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2 v0 = v[j], v1 = v[i];
        if ((v0.y > pos.y) != (v1.y > pos.y) && pos.x < (v1.x - v0.x) * (pos.y - v0.y) / (v1.y - v0.y) + v0.x)
            inside = !inside;
    }
    return inside;
}

float QuadDistance(const Vector2* v, Vector2 pos)
{
    // A point inside counts as distance 0; outside, the nearest of the four edges decides. The
    // corners must therefore run round the quad in order, in either direction.
    if (EvenOddInside(v, pos))
        return 0.0f;
    float best = PelkMathUtil::DistancePointToSegment(pos, v[0], v[1]);
    best = std::min(best, PelkMathUtil::DistancePointToSegment(pos, v[1], v[2]));
    best = std::min(best, PelkMathUtil::DistancePointToSegment(pos, v[2], v[3]));
    return std::min(best, PelkMathUtil::DistancePointToSegment(pos, v[3], v[0]));
}

void WarnNoCamera(int32_t layer)
{
    const std::string text = std::string(PelkMathUtil::kNoCameraWarning) + std::to_string(layer);
    OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(text.c_str()));
}

// The screen point turned into a world point by the camera of layerOf's
// layer, then into space's local x and y.
PelkMathUtil::Vector2 ScreenToSpace(PelkMathUtil::Vector2 screenPos, OrvaneEngine::Transform* layerOf,
                                    OrvaneEngine::Transform* space)
{
    // With no transform or no camera for the layer, the screen point comes back unconverted; only
    // the missing camera is also logged as a warning.
    if (!Object::op_Implicit(layerOf))
        return screenPos;
    const int32_t layer = layerOf->get_gameObject()->get_layer();
    OrvaneEngine::Camera* cam = PelkTools::CameraForLayer(layer);
    if (!Object::op_Implicit(cam))
    {
        WarnNoCamera(layer);
        return screenPos;
    }
    const Vector3 world = cam->ScreenToWorldPoint(Vector3(screenPos.x, screenPos.y, 0.0f));
    const Vector3 local = space->InverseTransformPoint(world);
    return PelkMathUtil::Vector2(local.x, local.y);
}

OrvaneEngine::Camera* LayerCamera(OrvaneEngine::Transform* t)
{
    return PelkTools::CameraForLayer(t->get_gameObject()->get_layer());
}

}  // namespace

int32_t PelkMathUtil::ClampIndexToCount(int32_t val, int32_t max)
{
    // max is a count and must be at least 1 for the result to be a valid index. With max 3, 7
    // gives 2 and -4 gives 0.
    if (val < 0)
        return 0;
    return val < max ? val : max - 1;
}

int32_t PelkMathUtil::WrapIndex(int32_t val, int32_t max)
{
    // An empty range gives 0 and keeps the remainder below from dividing by zero.
    if (max <= 0)
        return 0;
    // The remainder is what repeated adding or subtracting reaches, without
    // looping over a huge value.
    const int32_t r = val % max;
    // In C++ the remainder takes the sign of val, so a negative one is lifted by one range: with
    // max 5, -1 gives 4 and -7 gives -2 and then 3.
    return r < 0 ? r + max : r;
}

float PelkMathUtil::WrapUnit(float val) { return val - std::floor(val); }

float PelkMathUtil::TurnTowards(float from, float to, float maxAngle)
{
    // The difference is wrapped first, so the turn takes the shorter way round. From 350 to 10 the
    // difference is -340, wrapped to 20; with maxAngle 5 the result is 355, and with 30 it is 370,
    // as the sum itself is not wrapped again.
    float d = WrapDegrees(to - from);
    if (maxAngle < std::fabs(d))
        d = d < 0.0f ? -maxAngle : maxAngle;
    return from + d;
}

int32_t PelkMathUtil::HexDigitValue(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    // A character that is no hex digit gives the same value as F, so a caller that must tell them
    // apart has to check first.
    return 15;
}

char16_t PelkMathUtil::HexDigitChar(int32_t n)
{
    if (n >= 16)
        return u'F';
    if (n >= 10)
        return static_cast<char16_t>(u'A' + (n - 10));
    // Below 0 the digit's code is what '0' + n gives, as the script's char
    // arithmetic wraps.
    return static_cast<char16_t>(u'0' + n);
}

// The masks keep the low bits only: -1 gives "FF" here, and 0x12345678 gives "345678" in ToHex6.
// The cast to unsigned makes negative values print as their bit pattern.
ScriptString* PelkMathUtil::ToHex2(int32_t value) { return HexText(static_cast<uint32_t>(value) & 0xFFu, 2); }

ScriptString* PelkMathUtil::ToHex6(int32_t value) { return HexText(static_cast<uint32_t>(value) & 0xFFFFFFu, 6); }

ScriptString* PelkMathUtil::ToHex8(int32_t value) { return HexText(static_cast<uint32_t>(value), 8); }

int32_t PelkMathUtil::PackColor(Color c)
{
    // The bytes are unsigned, so moving a red of 128 or more into the top bits does not overflow a
    // signed integer. Opaque red packs to 0xFF0000FF, which is negative once cast to int32_t;
    // UnpackColor casts back to unsigned before it shifts.
    const uint32_t packed = ChannelByte(c.r) << 24 | ChannelByte(c.g) << 16 | ChannelByte(c.b) << 8 | ChannelByte(c.a);
    return static_cast<int32_t>(packed);
}

OrvaneEngine::Color PelkMathUtil::UnpackColor(int32_t value) { return ColorFromBytes(static_cast<uint32_t>(value)); }

OrvaneEngine::Color PelkMathUtil::ParseHexColor(uint32_t value) { return ColorFromBytes(value); }

ScriptString* PelkMathUtil::ToBinaryString(int32_t val, int32_t bits)
{
    std::string text;
    // Works from the highest requested bit down. The cap at 32 keeps the shift within the width of
    // the value, and a count of 0 or less gives an empty text.
    for (int32_t remaining = std::min(bits, 32); remaining > 0; --remaining)
    {
        // The separator goes in before the digit at which 24, 16 or 8 digits remain, which groups
        // them in eights from the right: 5 with 10 bits gives 00, the separator, then 00000101.
        if (remaining == 8 || remaining == 16 || remaining == 24)
            text += kBitGroupSeparator;
        const bool set = ((static_cast<uint32_t>(val) >> (remaining - 1)) & 1u) != 0;
        text += set ? '1' : '0';
    }
    return ScriptString::NewUtf8(text.c_str());
}

OrvaneEngine::Rect PelkMathUtil::PixelsToTexCoords(Rect rect, int32_t width, int32_t height)
{
    // A zero size would divide by zero, so the rectangle is returned as it came.
    if (width == 0 || height == 0)
        return rect;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Pixel rows count downwards and texture coordinates upwards, so top and bottom swap roles. In
    // a 100 by 200 texture, left 10, top 20, right 60, bottom 120 become 0.1, 0.4, 0.6 and 0.9.
    return Rect::FromEdges(rect.get_left() / w, 1.0f - rect.get_bottom() / h, rect.get_right() / w,
                           1.0f - rect.get_top() / h);
}

OrvaneEngine::Rect PelkMathUtil::TexCoordsToPixels(Rect rect, int32_t width, int32_t height, bool snap)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    float left = w * rect.get_left(), right = w * rect.get_right();
    // The reverse flip: with height 200, a texture rectangle from 0.4 to 0.9 gives top 20 and
    // bottom 120.
    float top = h * (1.0f - rect.get_bottom()), bottom = h * (1.0f - rect.get_top());
    if (snap)
    {
        left = Mathf::RoundToNearest(left);
        right = Mathf::RoundToNearest(right);
        top = Mathf::RoundToNearest(top);
        bottom = Mathf::RoundToNearest(bottom);
    }
    return Rect::FromEdges(left, top, right, bottom);
}

OrvaneEngine::Rect PelkMathUtil::SnapToPixelGrid(Rect rect)
{
    return Rect::FromEdges(Mathf::RoundToNearest(rect.get_left()), Mathf::RoundToNearest(rect.get_top()),
                           Mathf::RoundToNearest(rect.get_right()), Mathf::RoundToNearest(rect.get_bottom()));
}

OrvaneEngine::Rect PelkMathUtil::SnapToPixelGrid(Rect rect, int32_t width, int32_t height)
{
    // The rounding takes place in pixels and the result is converted back. With width 100, a left
    // edge of 0.101 is pixel 10.1, which snaps to 10 and returns as 0.1.
    return PixelsToTexCoords(SnapToPixelGrid(TexCoordsToPixels(rect, width, height, true)), width, height);
}

// Gives the fraction of the way covered in the step. The vector and quaternion overloads run the
// loop once for this fraction and then interpolate a single time, instead of looping over every
// component.
float PelkMathUtil::SpringApproach(float strength, float deltaTime) { return SpringApproach(0.0f, 1.0f, strength, deltaTime); }

float PelkMathUtil::SpringApproach(float from, float to, float strength, float deltaTime)
{
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    // One interpolation per millisecond makes two steps of 10 ms equal one of 20 ms. Each keeps 1
    // - step of the remaining gap: strength 10 over 100 ms leaves 0.99 to the power 100, about
    // 0.37 of it.
    for (int32_t i = 0; i < ms; ++i)
        from = Mathf::Interpolate(from, to, step);
    return from;
}

PelkMathUtil::Vector2 PelkMathUtil::SpringApproach(Vector2 from, Vector2 to, float strength, float deltaTime)
{
    return Vector2::Interpolate(from, to, SpringApproach(strength, deltaTime));
}

PelkMathUtil::Vector3 PelkMathUtil::SpringApproach(Vector3 from, Vector3 to, float strength, float deltaTime)
{
    return Vector3::Interpolate(from, to, SpringApproach(strength, deltaTime));
}

PelkMathUtil::Quaternion PelkMathUtil::SpringApproach(Quaternion from, Quaternion to, float strength, float deltaTime)
{
    return Quaternion::Slerp(from, to, SpringApproach(strength, deltaTime));
}

PelkMathUtil::Vector2 PelkMathUtil::SpringDecay(Vector2& velocity, float strength, float deltaTime)
{
    return DecayVelocity(velocity, strength, deltaTime);
}

PelkMathUtil::Vector3 PelkMathUtil::SpringDecay(Vector3& velocity, float strength, float deltaTime)
{
    return DecayVelocity(velocity, strength, deltaTime);
}

float PelkMathUtil::DistancePointToSegment(Vector2 point, Vector2 a, Vector2 b)
{
    const Vector2 ab(b.x - a.x, b.y - a.y), ap(point.x - a.x, point.y - a.y);
    const float lengthSquared = Vector2::DotProduct(ab, ab);
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (lengthSquared == 0.0f)
        return Vector2::DistanceBetween(point, a);
    // The position of the point's projection along the segment, 0 at a and 1 at b. With a at (0,
    // 0) and b at (10, 0), the point (4, 3) has t 0.4 and distance 3, while (13, 4) has t 1.3 and
    // is measured from b, giving 5.
    const float t = Vector2::DotProduct(ap, ab) / lengthSquared;
    if (t < 0.0f)
        return Vector2::DistanceBetween(point, a);
    if (t > 1.0f)
        return Vector2::DistanceBetween(point, b);
    return Vector2::DistanceBetween(point, Vector2(a.x + t * ab.x, a.y + t * ab.y));
}

float PelkMathUtil::ScreenDistanceToRect(Array<Vector2>* screenPoints, Vector2 pos)
{
    // Without four corners the distance is the largest float, so the rectangle loses any
    // comparison for the nearest one.
    if (screenPoints == nullptr || screenPoints->Count() < 4)
        return std::numeric_limits<float>::max();
    return QuadDistance(screenPoints->Elements(), pos);
}

float PelkMathUtil::ScreenDistanceToRect(Array<Vector3>* worldPoints, Vector2 pos, Camera* cam)
{
    if (worldPoints == nullptr || worldPoints->Count() < 4 || !Object::op_Implicit(cam))
        return std::numeric_limits<float>::max();
    Vector2 screen[4];
    for (uintptr_t i = 0; i < 4; ++i)
    {
        // The depth is dropped; the distance is measured in the plane of the screen.
        const Vector3 p = cam->WorldToScreenPoint((*worldPoints)[i]);
        screen[i] = Vector2(p.x, p.y);
    }
    return QuadDistance(screen, pos);
}

void PelkMathUtil::ShiftRect(PelkRect* rect, float x, float y)
{
    if (!Object::op_Implicit(rect))
        return;
    // Adding a half and rounding down sends halves upwards: 2.5 gives 3 and -2.5 gives -2. Whole
    // steps keep the fraction that the position already had.
    const int32_t ix = Mathf::FloorAsInt(x + 0.5f), iy = Mathf::FloorAsInt(y + 0.5f);
    Transform* t = rect->GetTransformCached();
    Vector3 position = t->get_localPosition();
    position.x += static_cast<float>(ix);
    position.y += static_cast<float>(iy);
    t->set_localPosition(position);
    bool anchored = false;
    // Sides with an anchor target get the same shift in their offsets, so that the anchors agree
    // with the moved position. Sides without a target are left alone.
    const auto shift = [&anchored](PelkRect::SideAnchor* side, int32_t amount) {
        if (!Object::op_Implicit(side->target))
            return;
        // Added as unsigned, so an overflow wraps round instead of being undefined.
        side->offset = static_cast<int32_t>(static_cast<uint32_t>(side->offset) + static_cast<uint32_t>(amount));
        anchored = true;
    };
    shift(rect->leftSide, ix);
    shift(rect->rightSide, ix);
    shift(rect->bottomSide, iy);
    shift(rect->topSide, iy);
    if (anchored)
        rect->RefreshAnchors();
}

void PelkMathUtil::ShiftWidget(PelkWidget* w, float x, float y) { ShiftRect(w, x, y); }

void PelkMathUtil::ResizeWidgetByPivot(PelkWidget* w, PivotPoint pivot, float x, float y)
{
    ResizeWidgetByPivot(w, pivot, x, y, 2, 2, 100000, 100000);
}

void PelkMathUtil::ResizeWidgetByPivot(PelkWidget* w, PivotPoint pivot, float x, float y, int32_t minWidth,
                                       int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    if (!Object::op_Implicit(w))
        return;
    if (pivot == PivotPoint::Center)
    {
        // For the centre pivot x and y are the wanted size, not a drag distance as for the other
        // pivots.
        const int32_t dx = Mathf::RoundAsInt(x - static_cast<float>(w->width));
        const int32_t dy = Mathf::RoundAsInt(y - static_cast<float>(w->height));
        // The growth is split between opposite edges in whole pixels, and a difference of 1 halves
        // to 0, so nothing would change.
        if ((dx == 0 || dx == 1) && (dy == 0 || dy == 1))
            return;
        // The shift rounds down: from width 100 to 107 the difference 7 gives 3 for each side, and
        // the width becomes 106.
        const float hx = static_cast<float>(dx >> 1), hy = static_cast<float>(dy >> 1);
        MoveWidgetEdges(w, -hx, -hy, hx, hy, minWidth, minHeight, 100000, 100000);
        return;
    }
    // Takes the drag from the parent's axes into the widget's own, as the edges are moved along
    // those. On a widget turned by 90 degrees about z, a drag of (0, 10) becomes (10, 0).
    const Vector3 d = Quaternion::Inverse(w->GetTransformCached()->get_localRotation()) * Vector3(x, y, 0.0f);
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    // The pivot names the edge or corner being dragged. Edges that are not named keep 0 and so
    // stay in place.
    switch (pivot)
    {
    case PivotPoint::TopLeft: left = d.x; top = d.y; break;
    case PivotPoint::Top: top = d.y; break;
    case PivotPoint::TopRight: right = d.x; top = d.y; break;
    case PivotPoint::Left: left = d.x; break;
    case PivotPoint::Right: right = d.x; break;
    case PivotPoint::BottomLeft: left = d.x; bottom = d.y; break;
    case PivotPoint::Bottom: bottom = d.y; break;
    case PivotPoint::BottomRight: right = d.x; bottom = d.y; break;
    default: return;
    }
    MoveWidgetEdges(w, left, bottom, right, top, minWidth, minHeight, maxWidth, maxHeight);
}

PelkMathUtil::Vector2 PelkMathUtil::ScreenToLocalPixels(Vector2 screenPos, Transform* relativeTo)
{
    return ScreenToSpace(screenPos, relativeTo, relativeTo);
}

PelkMathUtil::Vector2 PelkMathUtil::ScreenToParentLocalPixels(Vector2 screenPos, Transform* relativeTo)
{
    if (!Object::op_Implicit(relativeTo))
        return screenPos;
    Transform* parent = relativeTo->get_parent();
    // relativeTo's layer still chooses the camera; the parent only supplies the space of the
    // result. A transform without a parent is used as its own space.
    return ScreenToSpace(screenPos, relativeTo, Object::op_Implicit(parent) ? parent : relativeTo);
}

PelkMathUtil::Vector3 PelkMathUtil::WorldToCameraLocal(Vector3 worldPos, Camera* worldCam, Camera* uiCam,
                                                       Transform* relativeTo)
{
    if (!Object::op_Implicit(worldCam) || !Object::op_Implicit(uiCam))
        return worldPos;
    // Viewport coordinates are relative to each camera's view, so they carry the point from one
    // camera to the same place on screen in the other.
    const Vector3 world = uiCam->ViewportToWorldPoint(worldCam->WorldToViewportPoint(worldPos));
    if (!Object::op_Implicit(relativeTo))
        return world;
    Transform* parent = relativeTo->get_parent();
    // Without a parent the local space of relativeTo's position is world space, so the world point
    // is already the answer.
    return Object::op_Implicit(parent) ? parent->InverseTransformPoint(world) : world;
}

void PelkMathUtil::PlaceOverScreen(Transform* trans, Vector3 worldPos, Camera* worldCam, Camera* myCam)
{
    if (!Object::op_Implicit(trans) || !Object::op_Implicit(worldCam) || !Object::op_Implicit(myCam))
        return;
    const Vector3 world = myCam->ViewportToWorldPoint(worldCam->WorldToViewportPoint(worldPos));
    Transform* parent = trans->get_parent();
    // The local position is set, so the point is first taken into the parent's space; at the top
    // level world and local position are the same.
    trans->set_localPosition(Object::op_Implicit(parent) ? parent->InverseTransformPoint(world) : world);
}

void PelkMathUtil::PlaceOverScreen(Transform* trans, Vector3 worldPos, Camera* worldCam)
{
    if (!Object::op_Implicit(trans))
        return;
    PlaceOverScreen(trans, worldPos, worldCam, LayerCamera(trans));
}

void PelkMathUtil::PlaceOverScreen(Transform* trans, Transform* target)
{
    if (!Object::op_Implicit(trans) || !Object::op_Implicit(target))
        return;
    // Each transform's own layer chooses its camera, so target and trans may be drawn by different
    // ones.
    PlaceOverScreen(trans, target->get_position(), LayerCamera(target), LayerCamera(trans));
}

// The factor is not clamped: from 0 to 10, a factor of 1.5 gives 15. This form gives exactly to
// when the factor is 1.
float PelkMathUtil::Lerp(float from, float to, float factor) { return from * (1.0f - factor) + to * factor; }

float PelkMathUtil::WrapDegrees(float degrees)
{
    // Subtracting 360 from infinity leaves infinity, so the loops below would not end.
    if (!std::isfinite(degrees))
        return degrees;
    // Whole turns first, so a huge angle does not loop for ages.
    if (std::fabs(degrees) > 360.0f * 1024.0f)
        degrees = std::fmod(degrees, 360.0f);
    // The result lies in -180 to 180 with both ends kept as they are: 190 gives -170, 540 gives
    // 180 and -180 stays.
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

PelkMathUtil::Vector2 PelkMathUtil::PivotOffset(PivotPoint pivot)
{
    // Relies on the enum's values running row by row from the top left: 0 is the top left, 4 the
    // centre and 8 the bottom right. Value 5 is column 2, row 1 and gives (1, 0.5).
    const int32_t index = static_cast<int32_t>(pivot);
    const int32_t column = index % 3, row = index / 3;
    const float x = column == 0 ? 0.0f : (column == 1 ? 0.5f : 1.0f);
    const float y = row == 0 ? 1.0f : (row == 1 ? 0.5f : 0.0f);
    return Vector2(x, y);
}

PivotPoint PelkMathUtil::PivotFromOffset(Vector2 offset)
{
    // The comparisons are exact, so any offset other than 0 or 1 counts as the middle: an x of 0.3
    // gives column 1. Offset (1, 0) gives row 2, column 2 and so value 8.
    const int32_t column = offset.x == 0.0f ? 0 : (offset.x == 1.0f ? 2 : 1);
    const int32_t row = offset.y == 1.0f ? 0 : (offset.y == 0.0f ? 2 : 1);
    return static_cast<PivotPoint>(row * 3 + column);
}

PelkMathUtil::Vector2 PelkMathUtil::FitRectInside(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    auto axis = [](float lo, float hi, float areaLo, float areaHi) {
        // A rectangle larger than the area cannot fit, so the area is widened by the excess on
        // both sides. A span of 0 to 30 in an area of 0 to 20 widens it to -10 to 30 and needs no
        // shift.
        const float excess = (hi - lo) - (areaHi - areaLo);
        if (excess > 0.0f)
        {
            areaLo -= excess;
            areaHi += excess;
        }
        float offset = 0.0f;
        // The area is now at least as large as the rectangle, so at most one of the two
        // corrections applies. A span of 15 to 25 in an area of 0 to 20 gives -5.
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
    // The walk's root is content, so a clipping panel on content itself does not cut the result;
    // panels below it do.
    BoundsWalk walk{relativeTo->get_worldToLocalMatrix(), considerInactive};
    walk.Visit(content, true, considerChildren);
    return walk.Result(Vector3());
}

PelkMathUtil::ChildBounds PelkMathUtil::ChildWidgetBounds(Transform* child, bool considerInactive, RectList* scratch)
{
    ChildBounds result;
    if (!Object::op_Implicit(child))
    {
        result.bounds = Bounds(Vector3(), Vector3());
        return result;
    }
    // Starts with an unfilled matrix: chain mode builds the matrices from the child down and
    // fetches the world matrix only if some rect has to supply world corners.
    BoundsWalk walk{Matrix4x4(), considerInactive};
    walk.chainRoot = child;
    walk.haveToLocal = false;
    // The walk writes straight into result, and only if the child has a panel.
    walk.rootPanel = &result.sameFromParent;
    walk.rects = scratch;
    walk.Visit(child, true, true);
    result.bounds = walk.Result(Vector3());
    // The raw corners are usable only when found is true; otherwise they are the inverted starting
    // box, while bounds is a zero box at the origin.
    result.min = walk.min;
    result.max = walk.max;
    result.found = walk.found;
    return result;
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

PelkMathUtil::Bounds PelkMathUtil::WorldWidgetBounds(Transform* t)
{
    if (!Object::op_Implicit(t))
        return Bounds(Vector3(), Vector3());
    // The identity leaves the corners in world space. The last false turns the panel test off, so
    // neither clipping nor disabled panels cut a branch, and inactive objects are left out.
    BoundsWalk walk{Matrix4x4::get_identityMatrix(), false, false};
    walk.Visit(t, true, true);
    // With no widget found, the box has zero size at the transform's position rather than at the
    // origin.
    return walk.Result(t->get_position());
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
    // The four amounts are edge movements along the widget's own axes. A positive left or bottom
    // shrinks the widget, a positive right or top enlarges it.
    int32_t dl = Mathf::RoundAsInt(left), db = Mathf::RoundAsInt(bottom);
    int32_t dr = Mathf::RoundAsInt(right), dt = Mathf::RoundAsInt(top);
    // A centred pivot moves by half of an edge's movement. When only one side moves, its amount is
    // made even so that the half is a whole pixel: 5 becomes 4 and -3 becomes -4.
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
    // How far the pivot point travels in the parent's space. A corner pivot follows its two edges
    // fully, a side pivot follows its edge and the middle of the other two, and the centre follows
    // the average: moving the right edge by 10 moves it by 5.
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
    // The widget's own minimum counts when it is larger than the caller's.
    const int32_t minX = std::max(minWidth, PelkWidget::CallGetMinWidth(w));
    const int32_t minY = std::max(minHeight, PelkWidget::CallGetMinHeight(w));
    // Int sums wrap as the script runtime's do.
    const auto wrap = [](int32_t a, int32_t b, int32_t c) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) - static_cast<uint32_t>(c));
    };
    const int32_t wantedW = wrap(w->width, dr, dl), wantedH = wrap(w->height, dt, db);
    // The minimum is tested first, so it wins when it is larger than the maximum.
    int32_t newW = wantedW < minX ? minX : std::min(maxWidth, wantedW);
    int32_t newH = wantedH < minY ? minY : std::min(maxHeight, wantedH);
    Vector3 correction;
    if (newW != wantedW)
    {
        const float diff = static_cast<float>(newW) - static_cast<float>(wantedW);
        // When the size was limited, the pivot is moved back so that the edge opposite the dragged
        // one stays put. Width 100, centred, left edge moved by 98 and minimum 20: the wanted
        // width is 2, diff is 18, the offset 49 and the correction -9. The pivot moves 40, and the
        // right edge stays at 40 + 10 = 50 from the old pivot.
        correction.x = dl != 0 ? -diff * (1.0f - piv.x) : diff * piv.x;
    }
    if (newH != wantedH)
    {
        const float diff = static_cast<float>(newH) - static_cast<float>(wantedH);
        correction.y = db != 0 ? -diff * (1.0f - piv.y) : diff * piv.y;
    }
    // offset is already in the parent's axes, while correction is in the widget's, so only the
    // latter is rotated. The z of the position is left unchanged.
    const Vector3 shift = offset + rot * correction;
    Vector3 position = t->get_localPosition();
    position.x += shift.x;
    position.y += shift.y;
    t->set_localPosition(position);
    // A centred pivot needs an even size, so that half of it is a whole pixel. This comes after
    // the limits, so an odd limit ends one lower.
    if (piv.x == 0.5f)
        newW &= ~1;
    if (piv.y == 0.5f)
        newH &= ~1;
    w->SetSize(newW, newH);
    if (!w->IsAnchored())
        return;
    Transform* parent = t->get_parent();
    // The edges follow from the new position and the final, evened size, so this has to come after
    // SetSize's values are settled. Position 40, width 20 and a centred pivot give edges at 30 and
    // 50.
    const float x0 = position.x - piv.x * static_cast<float>(newW);
    const float y0 = position.y - piv.y * static_cast<float>(newH);
    // Anchor offsets are refitted to the new edges so that the anchors describe the rectangle just
    // set. A side without a target has nothing to refit.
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
        // When no usable value is reported, two platform codes assume 160 dots per inch and the
        // others 96.
        const int32_t platform = OrvaneEngine::Application::get_platform();
        dpi = platform == 8 || platform == 11 ? 160.0f : 96.0f;
    }
    // Scales the height down as the density goes up: 1080 at 192 dpi gives 540, and at 96 dpi it
    // stays the same.
    int32_t result = Mathf::RoundAsInt(96.0f / dpi * static_cast<float>(height));
    // An odd height goes up to the next even one, 101 to 102. The sum is unsigned so that it wraps
    // instead of overflowing.
    if ((result & 1) != 0)
        result = static_cast<int32_t>(static_cast<uint32_t>(result) + 1u);
    return result;
}

}  // namespace Pelk

// Each name listed has a single definition above; overloaded ones such as SpringApproach and
// MoveWidgetEdges are not in the list.
ORVANE_SCRIPT_CLASS(Pelk::PelkMathUtil, ScriptObject, METHOD(Lerp), METHOD(ClampIndexToCount),
                    METHOD(WrapIndex), METHOD(WrapDegrees), METHOD(WrapUnit), METHOD(TurnTowards), METHOD(HexDigitValue),
                    METHOD(HexDigitChar), METHOD(ToHex2), METHOD(ToHex6), METHOD(ToHex8), METHOD(PackColor),
                    METHOD(UnpackColor), METHOD(ParseHexColor), METHOD(ToBinaryString), METHOD(PixelsToTexCoords),
                    METHOD(TexCoordsToPixels), METHOD(DistancePointToSegment), METHOD(ShiftWidget), METHOD(PivotOffset),
                    METHOD(PivotFromOffset), METHOD(FitRectInside), METHOD(ScaleForDPI));
