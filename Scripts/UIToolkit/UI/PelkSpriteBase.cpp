/*
 * Turns a drawing rectangle and two texture rectangles into quads appended to the widget's
 * position, texture and colour lists. FillTexels converts texel edges to texture fractions and
 * passes them to FillQuads, which stores them in fullUV and insideUV, checks them and picks one
 * fill by spriteType. The fills append through Put or EmitScratch, which both test the vertex
 * limit first. The static scratch arrays hold either the corners of one quad or the grid lines of
 * a sliced sprite, so one use must end before the next begins.
 */
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/QualitySettings.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"

namespace Pelk {

namespace {

using OrvaneEngine::Mathf;

// The values index kSpriteSlotNames and are passed to CallTyped, so both lists must keep the same
// order.
enum SpriteSlot { kGetSpriteType, kGetUsesPremultiply, kGetPixelSize, kSpriteSlotCount };
constexpr const char* kSpriteSlotNames[kSpriteSlotCount] = {"get_spriteType", "get_usesPremultiply",
                                                            "get_pixelSize"};

ScriptClass* SpriteBaseClass() { return ScriptClassOf<PelkSpriteBase*>(); }

// Takes the address of SpriteBaseClass rather than the class itself, which lets the table be
// constant-initialised and leaves the class lookup for run time.
constinit PelkVirtualSlots s_SpriteSlots(&SpriteBaseClass, kSpriteSlotNames, kSpriteSlotCount);

// A border sum at pixel size as a minimum size: rounded, made even, at
// least 2 (huge sums saturate below the int limit).
int32_t EvenBorderMinimum(float sum)
{
    // Widened to 64 bits so that adding 1 to an odd value near the int limit cannot overflow. A
    // sum of 11 gives 12, 10.4 gives 10, and 0 or a negative sum gives 2.
    const int64_t w = Mathf::RoundAsInt(sum);
    return static_cast<int32_t>(std::clamp<int64_t>(w + (w & 1), 2, 2147483646));
}

bool FiniteRect(OrvaneEngine::Vector4 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

OrvaneEngine::Vector4 RectEdges(OrvaneEngine::Rect r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// The four corners (x0, y0), (x0, y1), (x1, y1), (x1, y0).
void SetQuadCorners(PelkSpriteBase::Corners* corners, float x0, float y0, float x1, float y1)
{
    // The corners run round the quad, so opposite corners are two indices apart; BendCorner relies
    // on this.
    OrvaneEngine::Vector2* c = corners->Elements();
    c[0] = {x0, y0};
    c[1] = {x0, y1};
    c[2] = {x1, y1};
    c[3] = {x1, y0};
}

// The part of (x0, y0, x1, y1) between the fractions.
OrvaneEngine::Vector4 RectPart(OrvaneEngine::Vector4 r, float fx0, float fx1, float fy0, float fy1)
{
    return {Mathf::Interpolate(r.x, r.z, fx0), Mathf::Interpolate(r.y, r.w, fy0), Mathf::Interpolate(r.x, r.z, fx1),
            Mathf::Interpolate(r.y, r.w, fy1)};
}

// The span [from, to] scaled by amount, keeping from (or, inverted, to).
void ShortenSpan(float& from, float& to, float amount, bool invert)
{
    // With amount 0.25 the span [0, 100] becomes [0, 25], or [75, 100] inverted. A mirrored
    // texture span, where from is above to, works the same way.
    if (!invert)
        to = from + (to - from) * amount;
    else
        from = to - (to - from) * amount;
}

// One axis of a sliced grid: positions p[0..3] and texture lines t[0..3].
void SliceAxis(float from, float to, float nearBorder, float farBorder, float fullMin, float insideMin,
               float insideMax, float fullMax, bool mirrored, float* p, float* t)
{
    p[0] = from;
    p[3] = to;
    // Mirroring swaps the border widths as well as the texture lines, so each border keeps its own
    // size. For a span 0 to 100 with near border 10 and far border 20 the positions are 0, 10, 80,
    // 100, or mirrored 0, 20, 90, 100, where the first 20 units show the far border's texels.
    if (!mirrored)
    {
        p[1] = from + nearBorder;
        p[2] = to - farBorder;
        t[0] = fullMin, t[1] = insideMin, t[2] = insideMax, t[3] = fullMax;
    }
    else
    {
        p[1] = from + farBorder;
        p[2] = to - nearBorder;
        t[0] = fullMax, t[1] = insideMax, t[2] = insideMin, t[3] = fullMin;
    }
}

// The end of the tile that starts at `at` on one axis, and its texture
// coordinate: a whole tile, or one cut at `to` with its texture coordinate
// interpolated; the whole span when the axis is not repeated.
struct TileEnd {
    float end;
    float uvEnd;
};
TileEnd NextTile(float at, float to, float uvFrom, float uvTo, float tile, bool repeated)
{
    if (!repeated)
        return {to, uvTo};
    // Only a tile that passes the end is cut; one that fits exactly stays whole. Over 0 to 100
    // with tile 40 the ends are 40, 80 and 100, and the last tile shows (100 - 80) / 40 = 0.5 of
    // the texture span. The tile size must be above 0.
    if (at + tile > to)
        return {to, Mathf::Interpolate(uvFrom, uvTo, (to - at) / tile)};
    return {at + tile, uvTo};
}

}  // namespace

PelkSpriteBase::Corners* PelkSpriteBase::scratchPositions = nullptr;
PelkSpriteBase::Corners* PelkSpriteBase::scratchUVs = nullptr;

PelkSpriteBase::PelkSpriteBase()
{
    // The first sprite constructed makes the arrays, and later ones find them and share them.
    if (scratchPositions == nullptr)
        scratchPositions = Corners::New(4);
    if (scratchUVs == nullptr)
        scratchUVs = Corners::New(4);
}

// ---- Settings ----

void PelkSpriteBase::set_spriteType(SpriteType value)
{
    // Assigning the current type again marks nothing. A new type can also alter get_minWidth and
    // get_minHeight, which depend on it.
    if (value == spriteType)
        return;
    spriteType = value;
    CallMarkChanged(this);
}

void PelkSpriteBase::set_mirror(MirrorMode value)
{
    if (value == mirror)
        return;
    mirror = value;
    CallMarkChanged(this);
}

void PelkSpriteBase::set_fillDirection(FillSweep value)
{
    if (value == fillDirection)
        return;
    fillDirection = value;
    // The direction affects only the quads of a Partial sprite, not the minimum sizes, so the flag
    // is enough here.
    changed = true;
}

void PelkSpriteBase::SetFillAmount(float value)
{
    // NaN is tested first because std::clamp would return it unchanged, and since NaN differs from
    // every value, the test below would then mark the sprite changed on each call.
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (value == fillAmount)
        return;
    fillAmount = value;
    changed = true;
}

void PelkSpriteBase::SetInvertFill(bool value)
{
    if (value == invertFill)
        return;
    invertFill = value;
    changed = true;
}

// ---- Sizes and drawing state ----

PelkSpriteBase::Vector4 PelkSpriteBase::ScaledBorder() { return CallGetBorder(this) * CallGetPixelSize(this); }

int32_t PelkSpriteBase::get_minWidth()
{
    // The type is asked of the sprite's own class, so an override counts. With scaled left and
    // right borders of 5 and 6 the sum 11 becomes a minimum width of 12.
    if (!IsSlicedType(CallGetSpriteType(this)))
        return 2;
    const Vector4 b = ScaledBorder();
    return EvenBorderMinimum(b.x + b.z);
}

int32_t PelkSpriteBase::get_minHeight()
{
    if (!IsSlicedType(CallGetSpriteType(this)))
        return 2;
    const Vector4 b = ScaledBorder();
    return EvenBorderMinimum(b.y + b.w);
}

bool PelkSpriteBase::get_bordered()
{
    // Tests the border before pixel size is applied, and exactly: a negative or NaN side also
    // counts as a border.
    const Vector4 b = CallGetBorder(this);
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

PelkSpriteBase::Vector4 PelkSpriteBase::GetDrawingUVs()
{
    // Mirroring only swaps edges, so a fullUV from 0.25 to 0.5 in x is returned as 0.5 to 0.25.
    // Callers must therefore accept a start above its end.
    const Vector4 e = RectEdges(fullUV);
    switch (mirror)
    {
    case MirrorMode::MirrorX: return {e.z, e.y, e.x, e.w};
    case MirrorMode::MirrorY: return {e.x, e.w, e.z, e.y};
    case MirrorMode::MirrorBoth: return {e.z, e.w, e.x, e.y};
    default: return e;
    }
}

PelkSpriteBase::Color32 PelkSpriteBase::GetDrawingColor()
{
    // A copy, so the widget's stored colour keeps its own alpha and is not multiplied again at the
    // next fill.
    Color c = color;
    c.a = effectiveAlpha;
    if (CallGetUsesPremultiply(this) && c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    // Runs after premultiplying, so the power applies to the product: a channel of 1 with alpha
    // 0.5 becomes 0.5 and then about 0.218.
    if (OrvaneEngine::QualitySettings::get_activeColorSpace() == OrvaneEngine::ColorSpace::Linear)
    {
        c.r = Mathf::Pow(c.r, 2.2f);
        c.g = Mathf::Pow(c.g, 2.2f);
        c.b = Mathf::Pow(c.b, 2.2f);
    }
    return Color32::op_Implicit(c);
}

// ---- Filling ----

bool PelkSpriteBase::CheckFinite(Vector4 rect, Vector4 border)
{
    // FillQuads must have stored fullUV and insideUV before this call. The edges are tested rather
    // than the sizes, so a sum of position and size that overflows to infinity is caught too.
    if (FiniteRect(rect) && FiniteRect(border) && FiniteRect(RectEdges(fullUV)) &&
        FiniteRect(RectEdges(insideUV)))
        return true;
    const std::string text = std::string(kNonFiniteText) + ScriptString::ToUtf8(GetGameObjectCached()->get_name());
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
    return false;
}

bool PelkSpriteBase::HasRoomForQuad(BufferList<Vector3>* positions)
{
    // Counting positions is enough, as each quad adds four entries to all three lists. The
    // comparison is strict: a quad that would bring the count exactly to the limit is refused.
    if (positions->size + 4 < UIDrawCall::kMaxVertices)
        return true;
    if (!vertexLimitLogged)
    {
        vertexLimitLogged = true;
        const std::string text =
            std::string(kVertexLimitText) + ScriptString::ToUtf8(GetGameObjectCached()->get_name());
        OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()), this);
    }
    return false;
}

bool PelkSpriteBase::IsPremultipliedShader(Shader* shader)
{
    // The shader is tested before its name is read, and the marker may stand anywhere in the name.
    return IsAlive(shader) && ScriptString::ToUtf8(shader->get_name()).find(PelkAtlas::kPremultipliedMarker) != std::string::npos;
}

void PelkSpriteBase::KeepAspect(float ratio)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The widget is wider than the ratio, so both sides are trimmed equally. At 200 by 100 with
    // ratio 1, p is (200 - 100) / 200 * 0.5 = 0.25, and the region from 0.25 to 0.75 is 100 wide.
    // An equal ratio takes the other branch with p = 0, the full region.
    if (ratio < w / h)
    {
        const float p = (w - h * ratio) / w * 0.5f;
        set_drawRegion(Vector4(p, 0.0f, 1.0f - p, 1.0f));
    }
    else
    {
        const float p = (h - w / ratio) / h * 0.5f;
        set_drawRegion(Vector4(0.0f, p, 1.0f, 1.0f - p));
    }
}

void PelkSpriteBase::FillTexels(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                                BufferList<Color32>* colors, float tw, float th, Vector4 edges, Vector4 border)
{
    const float left = edges.x, bottom = edges.y, right = edges.z, top = edges.w;
    const Vector4 b = border;
    // In a texture 100 wide, edges 20 to 60 with borders 5 and 10 give an outer x of 0.2 with
    // width 0.4, and an inner x of 0.25 with width (60 - 10 - 25) / 100 = 0.25.
    const Rect outer = Rect(left / tw, bottom / th, (right - left) / tw, (top - bottom) / th);
    const float innerLeft = left + b.x, innerBottom = bottom + b.y;
    const Rect inner =
        Rect(innerLeft / tw, innerBottom / th, (right - b.z - innerLeft) / tw, (top - b.w - innerBottom) / th);
    // Taken before filling, since the lists may already hold other quads; it tells afterFill where
    // this sprite's positions begin. The callback runs even when nothing was added, and the offset
    // then equals the list's size.
    const int32_t offset = positions->size;
    FillQuads(positions, texCoords, colors, outer, inner);
    if (afterFill != nullptr)
        afterFill->Invoke(this, offset, positions, texCoords, colors);
}

void PelkSpriteBase::FillQuads(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                               BufferList<Color32>* colors, Rect outer, Rect inner)
{
    // Stored before anything else because CheckFinite, GetDrawingUVs, SliceGrid and TileSize read
    // these fields instead of taking the rectangles as arguments.
    fullUV = outer;
    insideUV = inner;
    vertexLimitLogged = false;
    const Vector4 v = CallGetDrawingRect(this);
    // Only sliced types look at their border, so a border that is not finite does not stop the
    // other types from drawing.
    const Vector4 b = IsSlicedType(spriteType) ? ScaledBorder() : Vector4();
    if (!CheckFinite(v, b))
        return;
    const Fill fill{positions, texCoords, colors, v, b, GetDrawingColor()};
    // Chosen by the stored field, whereas the minimum sizes ask the virtual get_spriteType.
    switch (spriteType)
    {
    case SpriteType::Whole: FillWhole(fill); break;
    case SpriteType::NineSlice: FillNineSlice(fill); break;
    case SpriteType::Repeat: FillRepeat(fill); break;
    case SpriteType::Partial: FillPartial(fill); break;
    case SpriteType::NineSliceMixed: FillNineSliceMixed(fill); break;
    default: break;
    }
}

void PelkSpriteBase::AddQuad(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords,
                             BufferList<Color32>* colors, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin,
                             Vector2 uvMax, Color32 color)
{
    // This function appends without testing the vertex limit; Put is the checked way in. The three
    // lists must grow together, so that entry n of each describes the same vertex.
    positions->Add(Vector3(positionMin.x, positionMin.y, 0.0f));
    positions->Add(Vector3(positionMin.x, positionMax.y, 0.0f));
    positions->Add(Vector3(positionMax.x, positionMax.y, 0.0f));
    positions->Add(Vector3(positionMax.x, positionMin.y, 0.0f));
    texCoords->Add(Vector2(uvMin.x, uvMin.y));
    texCoords->Add(Vector2(uvMin.x, uvMax.y));
    texCoords->Add(Vector2(uvMax.x, uvMax.y));
    texCoords->Add(Vector2(uvMax.x, uvMin.y));
    for (int i = 0; i < 4; ++i)
        colors->Add(color);
}

bool PelkSpriteBase::Put(const Fill& fill, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin, Vector2 uvMax)
{
    // A false result tells the looping fills to stop at once, because no later quad would fit
    // either.
    if (!HasRoomForQuad(fill.positions))
        return false;
    AddQuad(fill.positions, fill.texCoords, fill.colors, positionMin, positionMax, uvMin, uvMax, fill.color);
    return true;
}

void PelkSpriteBase::EmitScratch(const Fill& fill)
{
    // The scratch arrays must hold quad corners here, not the grid lines that SliceGrid leaves in
    // them.
    if (!HasRoomForQuad(fill.positions))
        return;
    const Vector2* p = scratchPositions->Elements();
    const Vector2* u = scratchUVs->Elements();
    for (int i = 0; i < 4; ++i)
    {
        fill.positions->Add(Vector3(p[i].x, p[i].y, 0.0f));
        fill.texCoords->Add(u[i]);
        fill.colors->Add(fill.color);
    }
}

void PelkSpriteBase::FillWhole(const Fill& fill)
{
    const Vector4 v = fill.rect;
    const Vector4 u = GetDrawingUVs();
    Put(fill, {v.x, v.y}, {v.z, v.w}, {u.x, u.y}, {u.z, u.w});
}

void PelkSpriteBase::SliceGrid(const Fill& fill)
{
    const Vector4 v = fill.rect, b = fill.border;
    const Vector4 full = RectEdges(fullUV), inside = RectEdges(insideUV);
    float px[4], py[4], tx[4], ty[4];
    // The axes are worked out separately, so element k pairs x line k with y line k and is not a
    // corner of a piece. Piece (i, j) takes its x from elements i and i + 1 and its y from j and j
    // + 1.
    SliceAxis(v.x, v.z, b.x, b.z, full.x, inside.x, inside.z, full.z, IsMirroredX(), px, tx);
    SliceAxis(v.y, v.w, b.y, b.w, full.y, inside.y, inside.w, full.w, IsMirroredY(), py, ty);
    Vector2* p = scratchPositions->Elements();
    Vector2* u = scratchUVs->Elements();
    for (int k = 0; k < 4; ++k)
    {
        p[k] = {px[k], py[k]};
        u[k] = {tx[k], ty[k]};
    }
}

bool PelkSpriteBase::NoBorder(const Fill& fill)
{
    // The border is already scaled, so a pixel size of 0 counts as no border.
    const Vector4 b = fill.border;
    return b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f;
}

void PelkSpriteBase::FillNineSlice(const Fill& fill)
{
    // Without borders eight of the nine pieces would be empty, so one quad is drawn instead, and
    // centerType is not consulted.
    if (NoBorder(fill))
    {
        FillWhole(fill);
        return;
    }
    SliceGrid(fill);
    const Vector2* p = scratchPositions->Elements();
    const Vector2* u = scratchUVs->Elements();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Only Hidden leaves the centre out; with Repeated this type still draws it as one
            // stretched quad.
            if (i == 1 && j == 1 && centerType == EdgeFill::Hidden)
                continue;
            if (!Put(fill, {p[i].x, p[j].y}, {p[i + 1].x, p[j + 1].y}, {u[i].x, u[j].y}, {u[i + 1].x, u[j + 1].y}))
                return;
        }
}

PelkSpriteBase::Vector2 PelkSpriteBase::TileSize()
{
    Texture* texture = CallGetMainTexture(this);
    if (!IsAlive(texture))
        return Vector2();
    const float scale = CallGetPixelSize(this);
    // An inner width of 0.25 in a texture 256 wide makes a tile of 64 at pixel size 1, or 32 at
    // pixel size 0.5. The result is not rounded.
    return Vector2(insideUV.width * static_cast<float>(texture->get_width()) * scale,
                   insideUV.height * static_cast<float>(texture->get_height()) * scale);
}

bool PelkSpriteBase::FillTiles(const Fill& fill, Vector2 from, Vector2 to, Vector2 uvFrom, Vector2 uvTo,
                               Vector2 tile, bool alongX, bool alongY)
{
    // An empty repeated range has no tiles in any row (a row loop without
    // them could run on and on where y + tile rounds back to y).
    if ((alongX && !(from.x < to.x)) || (alongY && !(from.y < to.y)))
        return true;
    // An axis not repeated is one span, however narrow.
    for (float y = from.y; !alongY || y < to.y; y += tile.y)
    {
        // A row's height and texture end are the same for all its columns. An area of 100 by 50
        // with 40 by 40 tiles takes 3 columns and 2 rows, six quads; the last is 20 by 10 and
        // shows half the texture across and a quarter up.
        const TileEnd row = NextTile(y, to.y, uvFrom.y, uvTo.y, tile.y, alongY);
        for (float x = from.x; !alongX || x < to.x; x += tile.x)
        {
            const TileEnd column = NextTile(x, to.x, uvFrom.x, uvTo.x, tile.x, alongX);
            if (!Put(fill, {x, y}, {column.end, row.end}, uvFrom, {column.uvEnd, row.uvEnd}))
                return false;
            // The loop condition is always true on an axis that is not repeated, so this break is
            // what ends it after one span.
            if (!alongX)
                break;
        }
        if (!alongY)
            break;
    }
    return true;
}

void PelkSpriteBase::FillRepeat(const Fill& fill)
{
    if (!IsAlive(CallGetMainTexture(this)))
        return;
    const Vector2 s = TileSize();
    // Written as a negated comparison so that NaN is refused along with small and negative sizes.
    // The lower bound also limits the number of quads: 100 by 100 at tile size 2 already takes
    // 2500.
    if (!(s.x >= 2.0f) || !(s.y >= 2.0f))
        return;
    const Vector4 inside = RectEdges(insideUV);
    // Swapping start and end flips the picture inside each tile; the cut tiles stay at the right
    // and top.
    const Vector2 uvFrom(IsMirroredX() ? inside.z : inside.x, IsMirroredY() ? inside.w : inside.y);
    const Vector2 uvTo(IsMirroredX() ? inside.x : inside.z, IsMirroredY() ? inside.y : inside.w);
    const Vector4 v = fill.rect;
    FillTiles(fill, {v.x, v.y}, {v.z, v.w}, uvFrom, uvTo, s, true, true);
}

void PelkSpriteBase::FillPartial(const Fill& fill)
{
    // Near zero, or with a NaN written straight to the field, nothing is drawn.
    if (!(fillAmount >= 0.001f))
        return;
    Vector4 v = fill.rect;
    Vector4 u = GetDrawingUVs();
    const float amount = fillAmount;
    if (fillDirection == FillSweep::AlongX)
    {
        // Position and texture are shortened by the same fraction, so the picture is uncovered
        // rather than squeezed.
        ShortenSpan(v.x, v.z, amount, invertFill);
        ShortenSpan(u.x, u.z, amount, invertFill);
    }
    else if (fillDirection == FillSweep::AlongY)
    {
        ShortenSpan(v.y, v.w, amount, invertFill);
        ShortenSpan(u.y, u.w, amount, invertFill);
    }
    SetQuadCorners(scratchPositions, v.x, v.y, v.z, v.w);
    SetQuadCorners(scratchUVs, u.x, u.y, u.z, u.w);
    const bool radial = fillDirection == FillSweep::Arc90 || fillDirection == FillSweep::Arc180 ||
                        fillDirection == FillSweep::Arc360;
    // Linear fills are finished at this point, and a full arc needs no cutting, so one quad is
    // enough.
    if (amount >= 1.0f || !radial)
    {
        EmitScratch(fill);
        return;
    }
    if (fillDirection == FillSweep::Arc90)
    {
        if (CutArc(scratchPositions, scratchUVs, amount, invertFill, 0))
            EmitScratch(fill);
        return;
    }
    if (fillDirection == FillSweep::Arc180)
    {
        // Both halves turn round the middle of the bottom edge: corner 3 of the left half and
        // corner 0 of the right. The left half fills first, or the right when inverted. At 0.75
        // the values are 1.5, clamped to 1, and 0.5.
        for (int side = 0; side < 2; ++side)
        {
            const float fx0 = side == 0 ? 0.0f : 0.5f, fx1 = side == 0 ? 0.5f : 1.0f;
            const Vector4 pv = RectPart(v, fx0, fx1, 0.0f, 1.0f), pu = RectPart(u, fx0, fx1, 0.0f, 1.0f);
            // The corners are written afresh for each half because CutArc changes the arrays in
            // place.
            SetQuadCorners(scratchPositions, pv.x, pv.y, pv.z, pv.w);
            SetQuadCorners(scratchUVs, pu.x, pu.y, pu.z, pu.w);
            const float value = Mathf::ClampUnit(amount * 2.0f - static_cast<float>(invertFill ? 1 - side : side));
            if (CutArc(scratchPositions, scratchUVs, value, !invertFill, (side + 3) % 4))
                EmitScratch(fill);
        }
        return;
    }
    for (int q = 0; q < 4; ++q)
    {
        const float fx0 = q < 2 ? 0.0f : 0.5f, fx1 = q < 2 ? 0.5f : 1.0f;
        const float fy0 = q == 0 || q == 3 ? 0.0f : 0.5f, fy1 = q == 0 || q == 3 ? 0.5f : 1.0f;
        const Vector4 pv = RectPart(v, fx0, fx1, fy0, fy1), pu = RectPart(u, fx0, fx1, fy0, fy1);
        SetQuadCorners(scratchPositions, pv.x, pv.y, pv.z, pv.w);
        SetQuadCorners(scratchUVs, pu.x, pu.y, pu.z, pu.w);
        // Gives the corner of each quarter that lies at the centre: 2, 3, 0, 1 for bottom left,
        // top left, top right, bottom right.
        const int r = (q + 2) % 4;
        // Not inverted, the quarters fill in the order top left, bottom left, bottom right, top
        // right; inverted, in the reverse order. An amount of 0.6 gives 2.4, so the first two are
        // full, the third gets 0.4 and the last, at -0.6 clamped to 0, is not emitted.
        const float value = Mathf::ClampUnit(amount * 4.0f - static_cast<float>(invertFill ? r : 3 - r));
        if (CutArc(scratchPositions, scratchUVs, value, invertFill, r))
            EmitScratch(fill);
    }
}

bool PelkSpriteBase::CutArc(Corners* positions, Corners* uvs, float fill, bool invert, int32_t corner)
{
    if (!(fill >= 0.001f))
        return false;
    // The next corner in the ring shares x with an even corner but y with an odd one. Flipping the
    // flag keeps the sweep turning the same way at every corner.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full inverted sweep needs no such shortcut: its angle of 0 leaves the corners where they
    // are.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::ClampUnit(fill);
    if (invert)
        angle = 1.0f - angle;
    // A quarter turn in radians. The sine and cosine are later applied to fractions of the quad's
    // sides, so a fill of 0.5 cuts along the diagonal whatever the quad's proportions, and
    // positions and texture are cut alike.
    angle *= 1.5707964f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    BendCorner(positions, cs, sn, invert, corner);
    BendCorner(uvs, cs, sn, invert, corner);
    return true;
}

void PelkSpriteBase::BendCorner(Corners* points, float cs, float sn, bool invert, int32_t corner)
{
    Vector2* p = points->Elements();
    // i0 is the corner the sweep turns round and i2 the one opposite. For corner 0 of a 100 by 100
    // quad, not inverted, a fill of one third is 30 degrees and leaves the triangle (0, 0), (100,
    // 57.7), (100, 0); two thirds moves only the top left corner, to (57.7, 100).
    const int i0 = corner & 3, i1 = (corner + 1) & 3, i2 = (corner + 2) & 3, i3 = (corner + 3) & 3;
    const bool odd = (corner & 1) == 1;
    auto lerpX = [&](float t) { return Mathf::Interpolate(p[i0].x, p[i2].x, t); };
    auto lerpY = [&](float t) { return Mathf::Interpolate(p[i0].y, p[i2].y, t); };
    // The larger of the two becomes 1; past the diagonal one side of the
    // quad folds onto the opposite corner's lines.
    const bool sineLarger = sn > cs, cosineLarger = cs > sn;
    if (sineLarger)
    {
        cs /= sn;
        sn = 1.0f;
    }
    else if (cosineLarger)
    {
        sn /= cs;
        cs = 1.0f;
    }
    else
        cs = sn = 1.0f;
    if (sineLarger && invert)
    {
        const int a = odd ? i1 : i2, b = odd ? i2 : i3;
        // For an even corner this overwrites p[i2].x, which lerpX reads, so the second corner
        // copies the result instead of computing it again.
        p[a].x = lerpX(cs);
        p[b].x = p[a].x;
    }
    if (cosineLarger && !invert)
    {
        const int a = odd ? i2 : i1, b = odd ? i3 : i2;
        // The same care on the other axis: for an odd corner this changes p[i2].y, which lerpY
        // reads. The x values are untouched, so lerpX below still spans the whole side.
        p[a].y = lerpY(sn);
        p[b].y = p[a].y;
    }
    if (invert)
        p[odd ? i1 : i3].y = lerpY(sn);
    else
        p[odd ? i3 : i1].x = lerpX(cs);
}

void PelkSpriteBase::FillNineSliceMixed(const Fill& fill)
{
    if (!IsAlive(CallGetMainTexture(this)))
        return;
    // With no border the sprite is one stretched quad, and none of the edge or centre rules apply.
    if (NoBorder(fill))
    {
        FillWhole(fill);
        return;
    }
    Vector2 s = TileSize();
    // A small or NaN tile size is raised to 1 so the loops in FillTiles move forward; FillRepeat
    // draws nothing in the similar case.
    s.x = s.x >= 1.0f ? s.x : 1.0f;
    s.y = s.y >= 1.0f ? s.y : 1.0f;
    SliceGrid(fill);
    // The grid is copied: the tiles do not touch the scratch arrays, but a
    // subclass's hooks might.
    Vector2 p[4], u[4];
    std::copy_n(scratchPositions->Elements(), 4, p);
    std::copy_n(scratchUVs->Elements(), 4, u);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Corner pieces are in neither middle, so they keep the Stretched rule. The edge rules
            // go by where a piece is drawn, so mirroring does not exchange leftEdgeFill and
            // rightEdgeFill.
            const bool middleX = i == 1, middleY = j == 1;
            EdgeFill rule = EdgeFill::Stretched;
            if (middleX && middleY)
                rule = centerType;
            else if (middleY)
                rule = i == 0 ? leftEdgeFill : rightEdgeFill;
            else if (middleX)
                rule = j == 0 ? bottomEdgeFill : topEdgeFill;
            if (rule == EdgeFill::Hidden)
                continue;
            const Vector2 from(p[i].x, p[j].y), to(p[i + 1].x, p[j + 1].y);
            const Vector2 uvFrom(u[i].x, u[j].y), uvTo(u[i + 1].x, u[j + 1].y);
            // The middle flags double as the repeat directions: left and right edges repeat along
            // y only, bottom and top along x only, and the centre along both.
            const bool kept = rule == EdgeFill::Repeated
                                  ? FillTiles(fill, from, to, uvFrom, uvTo, s, middleX, middleY)
                                  : Put(fill, from, to, uvFrom, uvTo);
            if (!kept)
                return;
        }
}

// ---- Dispatch ----

SpriteType PelkSpriteBase::CallGetSpriteType(PelkSpriteBase* sprite)
{
    // The type argument must match the getter's return type, here and in the two calls below.
    return s_SpriteSlots.CallTyped<SpriteType>(sprite, kGetSpriteType);
}

bool PelkSpriteBase::CallGetUsesPremultiply(PelkSpriteBase* sprite)
{
    return s_SpriteSlots.CallTyped<bool>(sprite, kGetUsesPremultiply);
}

float PelkSpriteBase::CallGetPixelSize(PelkSpriteBase* sprite)
{
    return s_SpriteSlots.CallTyped<float>(sprite, kGetPixelSize);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::SpriteType);
ORVANE_SCRIPT_ENUM(Pelk::FillSweep);
ORVANE_SCRIPT_ENUM(Pelk::MirrorMode);
ORVANE_SCRIPT_ENUM(Pelk::EdgeFill);
// Fields are listed in the header's declaration order, and the class's own three slots in the
// order of SpriteSlot; keep these in step when adding one.
ORVANE_SCRIPT_CLASS(
    Pelk::PelkSpriteBase, Pelk::PelkWidget, FIELD(spriteType), FIELD(fillDirection), FIELD(fillAmount),
    FIELD(invertFill), FIELD(mirror), FIELD(insideUV), FIELD(fullUV), FIELD(centerType), FIELD(leftEdgeFill),
    FIELD(rightEdgeFill), FIELD(bottomEdgeFill), FIELD(topEdgeFill), PRIVATE_FIELD(vertexLimitLogged),
    STATIC_FIELD(scratchPositions), STATIC_FIELD(scratchUVs), CLASS_FLAGS(kClassAbstract),
    // PelkWidget's slots this class fills
    VIRTUAL_METHOD(get_minWidth), VIRTUAL_METHOD(get_minHeight),
    // Its own slots
    VIRTUAL_METHOD(get_spriteType), VIRTUAL_METHOD(get_usesPremultiply), VIRTUAL_METHOD(get_pixelSize),
    // The rest of the face
    METHOD(set_spriteType), METHOD(get_mirror), METHOD(set_mirror), METHOD(get_fillDirection),
    METHOD(set_fillDirection), METHOD(get_fillAmount), METHOD(SetFillAmount), METHOD(get_invertFill),
    METHOD(SetInvertFill), METHOD(get_bordered), METHOD(GetDrawingUVs), METHOD(GetDrawingColor),
    METHOD(FillQuads), METHOD(AddQuad), METHOD(CutArc), METHOD(BendCorner));
// One line for each method registered above as virtual.
PELK_NATIVE_BODY(Pelk::PelkSpriteBase, get_minWidth);
PELK_NATIVE_BODY(Pelk::PelkSpriteBase, get_minHeight);
PELK_NATIVE_BODY(Pelk::PelkSpriteBase, get_spriteType);
PELK_NATIVE_BODY(Pelk::PelkSpriteBase, get_usesPremultiply);
PELK_NATIVE_BODY(Pelk::PelkSpriteBase, get_pixelSize);
