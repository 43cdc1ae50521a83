#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

// The toolkit's maths: index and angle wrapping, hexadecimal digits and
// packed colours, pixel and texture-coordinate rectangles, the
// frame-rate independent springs, distances on screen, interpolation,
// pivots, fitting rectangles, widget bounds, moving and resizing widgets,
// the dpi scale and screen-to-interface conversions. No state; null
// arguments give the neutral result (zero bounds at the origin, unchanged
// input, no action). Main thread only.
class PelkMathUtil : public ScriptObject {
public:
    using Vector2 = OrvaneEngine::Vector2;
    using Transform = OrvaneEngine::Transform;
    using Bounds = OrvaneEngine::Bounds;
    using Vector3 = OrvaneEngine::Vector3;
    using Quaternion = OrvaneEngine::Quaternion;
    using Color = OrvaneEngine::Color;
    using Rect = OrvaneEngine::Rect;
    using Camera = OrvaneEngine::Camera;

    // Put between bit groups by ToBinaryString.
    static constexpr const char* kBitGroupSeparator = " ";
    // Logged, followed by the layer number, when no camera renders a layer.
    static constexpr const char* kNoCameraWarning = "No camera renders the interface layer ";

    // ---- Scalars and indices ----
    // from × (1 − factor) + to × factor, not clamped.
    static float Lerp(float from, float to, float factor);
    // 0 below 0, val below max, else max − 1.
    static int32_t ClampIndexToCount(int32_t val, int32_t max);
    // val wrapped into [0, max); 0 when max ≤ 0.
    static int32_t WrapIndex(int32_t val, int32_t max);
    // In [−180, 180]; 180 and −180 stay.
    static float WrapDegrees(float degrees);
    // val − floor(val).
    static float WrapUnit(float val);
    // from turned towards to along the shorter way, by at most maxAngle.
    static float TurnTowards(float from, float to, float maxAngle);

    // ---- Hexadecimal and colours ----
    // '0'–'9' 0–9, 'A'–'F' and 'a'–'f' 10–15, anything else 15.
    static int32_t HexDigitValue(char16_t ch);
    // '0'–'9', 'A'–'F'; 'F' for 16 and above.
    static char16_t HexDigitChar(int32_t n);
    // Exactly two, six and eight upper-case digits of the low 8, 24 and 32 bits.
    static ScriptString* ToHex2(int32_t value);
    static ScriptString* ToHex6(int32_t value);
    static ScriptString* ToHex8(int32_t value);
    // RGBA bytes from the top, each channel × 255 rounded halves to even and
    // clamped to a byte.
    static int32_t PackColor(Color c);
    // Each byte from the top (red, green, blue, alpha) / 255.
    static Color UnpackColor(int32_t value);
    static Color ParseHexColor(uint32_t value);
    // bits characters '1'/'0' from bit bits − 1 down; the group separator
    // goes before bits 23, 15 and 7. A width over 32 is read as 32 (the
    // value has no higher bits), so a huge one cannot exhaust memory.
    static ScriptString* ToBinaryString(int32_t val, int32_t bits);

    // ---- Pixel and texture-coordinate rectangles ----
    // Pixels (y down from the top) to texture coordinates (y up from the
    // bottom); unchanged for a zero width or height.
    static Rect PixelsToTexCoords(Rect rect, int32_t width, int32_t height);
    // The inverse, each edge rounded halves to even when snap is set.
    static Rect TexCoordsToPixels(Rect rect, int32_t width, int32_t height, bool snap);
    // Every edge rounded.
    static Rect SnapToPixelGrid(Rect rect);
    // Texture coordinates moved onto the texture's pixel grid.
    static Rect SnapToPixelGrid(Rect rect, int32_t width, int32_t height);
    // x 0, 0.5, 1 by column; y 1, 0.5, 0 by row.
    static Vector2 PivotOffset(PivotPoint pivot);
    // x exactly 0 left, exactly 1 right, else middle; y exactly 0 bottom,
    // exactly 1 top, else middle.
    static PivotPoint PivotFromOffset(Vector2 offset);
    // The move that brings [minRect, maxRect] into [minArea, maxArea]; an
    // area smaller than the rectangle is first widened by the excess.
    static Vector2 FitRectInside(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea);
    // The enabled widgets' corners under content in relativeTo's space;
    // clipping panels below content count with their own corners.
    static Bounds RelativeWidgetBounds(Transform* relativeTo, Transform* content, bool considerInactive,
                                       bool considerChildren);
    static Bounds RelativeWidgetBounds(Transform* t);
    static Bounds RelativeWidgetBounds(Transform* t, bool considerInactive);
    static Bounds RelativeWidgetBounds(Transform* relativeTo, Transform* content);
    // What a layout needs of one of its children, from one walk of it.
    struct ChildBounds {
        // RelativeWidgetBounds(child, child, considerInactive, true).
        Bounds bounds;
        // The smallest and largest corner coordinates found, in the child's
        // space (the box bounds is made from); meaningless unless found.
        Vector3 min, max;
        bool found = false;
        // Whether a walk from the child's parent counts the child the same
        // way: false when the child's object has a disabled or a clipping
        // panel (that walk skips the child or takes the panel's corners).
        bool sameFromParent = true;
    };
    // `scratch`, when given, holds each object's rects during the walk (one
    // engine query an object instead of two); its contents are left over.
    using RectList = System::Collections::Generic::List<PelkRect*>;
    static ChildBounds ChildWidgetBounds(Transform* child, bool considerInactive, RectList* scratch);
    // The world box of every enabled widget in t's active subtree; zero size
    // at t's position when there is none.
    static Bounds WorldWidgetBounds(Transform* t);
    // Moves the widget's edges by whole pixels in its rotated space, keeping
    // the size within the limits and the undragged edge in place.
    static void MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top);
    static void MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                int32_t minHeight);
    static void MoveWidgetEdges(PelkWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                                int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    // ---- Springs: strength in 1/s, simulated in 1 ms steps, at most 1 s ----
    // The factor after the steps of strength × 0.001 each.
    static float SpringApproach(float strength, float deltaTime);
    static float SpringApproach(float from, float to, float strength, float deltaTime);
    static Vector2 SpringApproach(Vector2 from, Vector2 to, float strength, float deltaTime);
    static Vector3 SpringApproach(Vector3 from, Vector3 to, float strength, float deltaTime);
    static Quaternion SpringApproach(Quaternion from, Quaternion to, float strength, float deltaTime);
    // The distance covered by a decaying velocity over the time step; the
    // velocity is decayed in place. Strength 0 (no decay) moves at the full
    // velocity; strength 1000 or more stops at once.
    static Vector2 SpringDecay(Vector2& velocity, float strength, float deltaTime);
    static Vector3 SpringDecay(Vector3& velocity, float strength, float deltaTime);

    // ---- Distances ----
    static float DistancePointToSegment(Vector2 point, Vector2 a, Vector2 b);
    // 0 inside the quadrilateral, else the distance to its nearest edge; the
    // largest float for a missing or short point array.
    static float ScreenDistanceToRect(Array<Vector2>* screenPoints, Vector2 pos);
    // The same with world points projected by the camera.
    static float ScreenDistanceToRect(Array<Vector3>* worldPoints, Vector2 pos, Camera* cam);

    // ---- Moving and resizing widgets ----
    // Moves by whole pixels, with the anchored sides' offsets.
    static void ShiftRect(PelkRect* rect, float x, float y);
    static void ShiftWidget(PelkWidget* w, float x, float y);
    // The drag-resize entry: the wanted size for Center, else a drag of the
    // pivot's edges.
    static void ResizeWidgetByPivot(PelkWidget* w, PivotPoint pivot, float x, float y);
    static void ResizeWidgetByPivot(PelkWidget* w, PivotPoint pivot, float x, float y, int32_t minWidth,
                                    int32_t minHeight, int32_t maxWidth, int32_t maxHeight);

    // ---- Screen and world conversions ----
    // A screen point in relativeTo's local pixels, by the camera of its
    // layer; unchanged (with a warning) when no camera renders the layer.
    static Vector2 ScreenToLocalPixels(Vector2 screenPos, Transform* relativeTo);
    // The same in the local space of relativeTo's parent.
    static Vector2 ScreenToParentLocalPixels(Vector2 screenPos, Transform* relativeTo);
    // A world point seen by worldCam, placed where uiCam shows the same
    // viewport point, in the local space of relativeTo's parent.
    static Vector3 WorldToCameraLocal(Vector3 worldPos, Camera* worldCam, Camera* uiCam, Transform* relativeTo);
    // Puts trans over the screen place of a world point.
    static void PlaceOverScreen(Transform* trans, Vector3 worldPos, Camera* worldCam, Camera* myCam);
    static void PlaceOverScreen(Transform* trans, Vector3 worldPos, Camera* worldCam);
    static void PlaceOverScreen(Transform* trans, Transform* target);

    // The height scaled from the screen's dpi to 96 (160 on phones without a
    // dpi, also when the screen reports a negative one), rounded and made even.
    static int32_t ScaleForDPI(int32_t height);
};

}  // namespace Pelk
