/*
 * Builds the vertices of an image from plain numbers and maps points of its rect back to sprite
 * pixels. Append chooses a builder by draw mode, and the builders end in quads of four vertices
 * added to the caller's list. Boxes are held as a Vector4 of low x, low y, high x, high y, and
 * corners run lower-left, upper-left, upper-right, lower-right, an order the radial cuts depend
 * on. Borders and padding arrive in sprite pixels and are divided by the pixels per unit where
 * they meet the rect. Nothing is kept between calls.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/ImageMesh.h"

#include <cmath>

#include "Scripts/EngineApi/Mathf.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using VertexList = ImageMesh::VertexList;

// Stands in for a negative pixels-per-unit value, which is how callers say that there is no sprite
// or no canvas.
constexpr float kDefaultPixelsPerUnit = 100.0f;
// Along either axis a tiled image draws about this many tiles at most.
constexpr float kTileCap = 100.0f;

// Each corner later overwrites only position and uv0, so the colour and the other default fields
// are the same for the whole mesh.
UIVertex TemplateVertex(const ImageMeshInput& input)
{
    UIVertex vertex = UIVertex::defaultVertex;
    vertex.color = input.color;
    return vertex;
}

// NaN fails the comparison, so zero, negative, NaN and infinite scales all count as unusable and
// lengths divided by them become 0.
bool UsablePixelsPerUnit(float ppu) { return ppu > 0.0f && std::isfinite(ppu); }

// Pixels to canvas units; nothing when the scale is unusable.
Vector4 ToUnits(Vector4 pixels, float ppu)
{
    return UsablePixelsPerUnit(ppu) ? Vector4::op_Division(pixels, ppu) : Vector4{};
}

float ToUnits(float pixels, float ppu) { return UsablePixelsPerUnit(ppu) ? pixels / ppu : 0.0f; }

// part / whole, or `whenEmpty` for a whole of 0.
float Fraction(float part, float whole, float whenEmpty) { return whole == 0.0f ? whenEmpty : part / whole; }

float Lerp(float a, float b, float t) { return Mathf::Interpolate(a, b, t); }

// Adds to the list and leaves the vertices already in it alone. The data pointer is taken after
// the resize, since growing may move the storage.
void AppendCorners(VertexList& list, const UIVertex& templ, const Vector2 (&xy)[4], const Vector2 (&uv)[4])
{
    const size_t first = list.size();
    list.resize(first + 4, templ);
    UIVertex* quad = list.data() + first;
    for (int i = 0; i < 4; ++i) {
        quad[i].position = Vector3(xy[i].x, xy[i].y, 0.0f);
        quad[i].uv0 = uv[i];
    }
}

// Sets the corners of the part (f0..f1 of each axis) of the box.
void SetBoxPart(Vector2 (&corners)[4], Vector4 box, float fx0, float fx1, float fy0, float fy1)
{
    // The corner order is fixed here: 0 and 1 share the low x, 2 and 3 the high x, 0 and 3 the low
    // y, 1 and 2 the high y. With shares 0 to 0.5 on both axes the result is the lower-left
    // quarter.
    corners[0].x = corners[1].x = Lerp(box.x, box.z, fx0);
    corners[2].x = corners[3].x = Lerp(box.x, box.z, fx1);
    corners[0].y = corners[3].y = Lerp(box.y, box.w, fy0);
    corners[1].y = corners[2].y = Lerp(box.y, box.w, fy1);
}

// One step along a run of tiles: the tile's far end and texture coordinate,
// clipped at `end`.
struct TileSpan {
    float from;
    float to;
    float clipUV;
};

TileSpan ClipTile(float from, float length, float end, float uvMin, float uvMax)
{
    TileSpan span{from, from + length, uvMax};
    if (span.to > end) {
        // Must come before `to` is clipped, as it divides by the full tile length. A tile from 90
        // of length 20 with an end of 100 and texture span 0 to 1 gets 0.5, so the picture is cut
        // off rather than squeezed.
        span.clipUV = uvMin + (uvMax - uvMin) * (end - from) / (span.to - from);
        span.to = end;
    }
    return span;
}

// Calls visit(span) for each tile from `start` to `end`; stops where the
// position no longer advances (huge rects in float).
template <typename Visit>
void ForEachTile(float start, float end, float length, float uvMin, float uvMax, Visit visit)
{
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(length > 0.0f)) return;
    for (float at = start; at < end;) {
        const TileSpan span = ClipTile(at, length, end, uvMin, uvMax);
        visit(span);
        const float next = at + length;
        if (!(next > at)) return;
        at = next;
    }
}

// Keeps `fraction` of the span (and of its texture span), from the high end
// when `fromHigh`, else from the low end.
void FillAlongAxis(float& low, float& high, float& uvLow, float& uvHigh, float fraction, bool fromHigh)
{
    // Position and texture span shrink by the same share, so the picture is cropped, not squeezed.
    // Filling 0.25 of 0 to 200 from the high end leaves 150 to 200, with texture 0.75 to 1. The
    // results are written back through the references.
    const float uvShare = (uvHigh - uvLow) * fraction;
    if (fromHigh) {
        low = high - (high - low) * fraction;
        uvLow = uvHigh - uvShare;
    } else {
        high = low + (high - low) * fraction;
        uvHigh = uvLow + uvShare;
    }
}

}  // namespace

// Negative means absent and becomes 100, while a zero reference gives 0, which ToUnits later turns
// into zero lengths. No sprite and a reference of 50 give 2.
float ImageMesh::PixelsPerUnit(float spritePixelsPerUnit, float referencePixelsPerUnit)
{
    const float sprite = spritePixelsPerUnit < 0.0f ? kDefaultPixelsPerUnit : spritePixelsPerUnit;
    const float reference = referencePixelsPerUnit < 0.0f ? kDefaultPixelsPerUnit : referencePixelsPerUnit;
    return reference == 0.0f ? 0.0f : sprite / reference;
}

void ImageMesh::Append(const ImageMeshInput& input, VertexList& list)
{
    // Without a sprite the whole rect becomes one quad with texture coordinates 0 to 1, whatever
    // the draw mode.
    if (!input.sprite.present) {
        const Rect& r = input.rect;
        AppendQuad(list, TemplateVertex(input), {r.x, r.y}, {r.x + r.width, r.y + r.height}, {0.0f, 0.0f},
                   {1.0f, 1.0f});
        return;
    }
    const ImageSettings& s = input.settings;
    switch (s.get_drawMode()) {
    case ImageDrawMode::Stretched: AppendStretchedQuad(input, s.get_keepAspect(), list); break;
    case ImageDrawMode::NineSliced: AppendNineSlice(input, list); break;
    case ImageDrawMode::Tiled: AppendTiles(input, list); break;
    case ImageDrawMode::Filled: AppendFill(input, s.get_keepAspect(), list); break;
    }
}

Vector4 ImageMesh::GetDrawingRect(const ImageMeshInput& input, bool keepAspect)
{
    const Vector4 p = input.sprite.present ? input.sprite.padding : Vector4{};
    const Vector2 size = input.sprite.present ? input.sprite.size : Vector2{};
    Rect r = input.rect;
    const auto w = static_cast<float>(Mathf::RoundAsInt(size.x));
    const auto h = static_cast<float>(Mathf::RoundAsInt(size.y));
    // Padding as shares of the sprite's size: low left and bottom, then high right and top. A
    // sprite 100 wide with 10 left and 20 right gives 0.1 and 0.8, so a rect from 0 to 200 is
    // drawn from 20 to 160. A size of 0 falls back to 0 and 1, the full span.
    const Vector4 n{Fraction(p.x, w, 0.0f), Fraction(p.y, h, 0.0f), Fraction(w - p.z, w, 1.0f),
                    Fraction(h - p.w, h, 1.0f)};
    if (keepAspect && size.x * size.x + size.y * size.y > 0.0f) {
        // A sprite of no height draws no height (rather than 0 · inf).
        const float spriteRatio = size.y == 0.0f ? 0.0f : size.x / size.y;
        const float rectRatio = r.width / r.height;
        // A sprite wider in proportion than the rect keeps the width and loses height; otherwise
        // it keeps the height and adjusts the width. The space left over is split by the pivot,
        // which therefore stays in place. A 200 by 100 sprite in a 100 by 100 rect gets height 50,
        // and with a pivot of 0.5 moves up by 25.
        if (size.y == 0.0f || spriteRatio > rectRatio) {
            const float oldHeight = r.height;
            r.height = size.y == 0.0f ? 0.0f : (1.0f / spriteRatio) * r.width;
            r.y += (oldHeight - r.height) * input.pivot.y;
        } else {
            const float oldWidth = r.width;
            r.width = spriteRatio * r.height;
            r.x += (oldWidth - r.width) * input.pivot.x;
        }
    }
    return {r.x + r.width * n.x, r.y + r.height * n.y, r.x + r.width * n.z, r.y + r.height * n.w};
}

void ImageMesh::AppendQuad(VertexList& list, const UIVertex& templ, Vector2 posMin, Vector2 posMax, Vector2 uvMin,
                           Vector2 uvMax)
{
    const Vector2 xy[4] = {posMin, {posMin.x, posMax.y}, posMax, {posMax.x, posMin.y}};
    const Vector2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    AppendCorners(list, templ, xy, uv);
}

void ImageMesh::AppendStretchedQuad(const ImageMeshInput& input, bool keepAspect, VertexList& list)
{
    const Vector4 d = GetDrawingRect(input, keepAspect);
    const Vector4 uv = input.sprite.present ? input.sprite.outerUV : Vector4{};
    AppendQuad(list, TemplateVertex(input), {d.x, d.y}, {d.z, d.w}, {uv.x, uv.y}, {uv.z, uv.w});
}

// Items 0 and 2 are the two sides along x, 1 and 3 those along y. When a pair does not fit, both
// shrink by one factor, so they meet without overlapping and keep their proportion: 30 and 10 in a
// width of 20 become 15 and 5. A sum of 0 is skipped, as it would be divided by.
Vector4 ImageMesh::FitBordersToRect(Vector4 border, const Rect& rect)
{
    const float sizes[2] = {rect.width, rect.height};
    for (int axis = 0; axis < 2; ++axis) {
        const float combined = border.get_Item(axis) + border.get_Item(axis + 2);
        if (combined != 0.0f && sizes[axis] < combined) {
            const float scale = sizes[axis] / combined;
            border.set_Item(axis, border.get_Item(axis) * scale);
            border.set_Item(axis + 2, border.get_Item(axis + 2) * scale);
        }
    }
    return border;
}

void ImageMesh::AppendNineSlice(const ImageMeshInput& input, VertexList& list)
{
    // With no border there is nothing to slice, and the sprite is stretched over the rect;
    // keepAspect is not applied in this mode.
    if (!input.sprite.hasBorder()) {
        AppendStretchedQuad(input, false, list);
        return;
    }
    const Rect& r = input.rect;
    const Vector4 a = FitBordersToRect(ToUnits(input.sprite.border, input.pixelsPerUnit), r);
    const Vector4 p = ToUnits(input.sprite.padding, input.pixelsPerUnit);
    // Four grid lines per axis bound the 3 by 3 cells: padding sets the outer pair, the fitted
    // borders the inner pair. `us` and `vs` hold the texture lines in the same order, so one index
    // serves both.
    const float xs[4] = {r.x + p.x, r.x + a.x, r.x + r.width - a.z, r.x + r.width - p.z};
    const float ys[4] = {r.y + p.y, r.y + a.y, r.y + r.height - a.w, r.y + r.height - p.w};
    const Vector4 outer = input.sprite.outerUV;
    const Vector4 inner = input.sprite.innerUV;
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    const UIVertex templ = TemplateVertex(input);
    const bool drawCenter = input.settings.get_drawCenter();
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Leaving out the centre gives 8 quads instead of 9.
            if (!drawCenter && x == 1 && y == 1) continue;
            AppendQuad(list, templ, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
    }
}

void ImageMesh::AppendTiles(const ImageMeshInput& input, VertexList& list)
{
    const ImageSpriteGeometry& sprite = input.sprite;
    const Vector2 size = sprite.present ? sprite.size : Vector2{100.0f, 100.0f};
    const Vector4 border = sprite.present ? sprite.border : Vector4{};
    const Vector4 outer = sprite.present ? sprite.outerUV : Vector4{};
    const Vector4 inner = sprite.present ? sprite.innerUV : Vector4{};
    const float ppu = input.pixelsPerUnit;
    // A tile is the sprite without its borders; those are drawn separately along the edges.
    float tileW = ToUnits(size.x - border.x - border.z, ppu);
    float tileH = ToUnits(size.y - border.y - border.w, ppu);
    const Rect& r = input.rect;
    const Vector4 a = FitBordersToRect(ToUnits(border, ppu), r);
    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    const float xMin = a.x, xMax = r.width - a.z, yMin = a.y, yMax = r.height - a.w;
    // Too many tiles on one axis resets the size on both, which keeps the vertex count bounded. A
    // span of 1000 with tiles of 5 exceeds 500, so tiles become 10. A tile size of 0 from an
    // unusable scale also lands here when the span is positive, and gives about 100 tiles instead
    // of none.
    if ((xMax - xMin) > tileW * kTileCap || (yMax - yMin) > tileH * kTileCap) {
        tileW = (xMax - xMin) / kTileCap;
        tileH = (yMax - yMin) / kTileCap;
    }
    const UIVertex templ = TemplateVertex(input);
    // Appends a quad given relative to the rect's lower-left corner.
    auto quad = [&](float x1, float y1, float x2, float y2, Vector2 uv1, Vector2 uv2) {
        AppendQuad(list, templ, {r.x + x1, r.y + y1}, {r.x + x2, r.y + y2}, uv1, uv2);
    };
    auto rows = [&](auto visit) { ForEachTile(yMin, yMax, tileH, uvMin.y, uvMax.y, visit); };
    auto columns = [&](auto visit) { ForEachTile(xMin, xMax, tileW, uvMin.x, uvMax.x, visit); };
    if (input.settings.get_drawCenter()) {
        // Every tile starts at the low end of the inner texture area; only its high end moves,
        // when the last row or column is clipped.
        rows([&](TileSpan row) {
            columns([&](TileSpan col) { quad(col.from, row.from, col.to, row.to, uvMin, {col.clipUV, row.clipUV}); });
        });
    }
    if (!sprite.hasBorder()) return;
    // The side borders repeat along y and the lower and upper ones along x, in the same steps as
    // the centre, so their pattern lines up with it. The four corners are not repeated and are
    // drawn once each.
    rows([&](TileSpan row) {
        quad(0.0f, row.from, xMin, row.to, {outer.x, uvMin.y}, {uvMin.x, row.clipUV});
        quad(xMax, row.from, r.width, row.to, {uvMax.x, uvMin.y}, {outer.z, row.clipUV});
    });
    columns([&](TileSpan col) {
        quad(col.from, 0.0f, col.to, yMin, {uvMin.x, outer.y}, {col.clipUV, uvMin.y});
        quad(col.from, yMax, col.to, r.height, {uvMin.x, uvMax.y}, {col.clipUV, outer.w});
    });
    quad(0.0f, 0.0f, xMin, yMin, {outer.x, outer.y}, {uvMin.x, uvMin.y});
    quad(xMax, 0.0f, r.width, yMin, {uvMax.x, outer.y}, {outer.z, uvMin.y});
    quad(0.0f, yMax, xMin, r.height, {outer.x, uvMax.y}, {uvMin.x, outer.w});
    quad(xMax, yMax, r.width, r.height, {uvMax.x, uvMax.y}, {outer.z, outer.w});
}

void ImageMesh::AppendFill(const ImageMeshInput& input, bool keepAspect, VertexList& list)
{
    const ImageSettings& s = input.settings;
    const float fraction = s.get_fillFraction();
    // Below this share nothing is added at all, rather than a sliver. CutQuadRadially uses the
    // same limit for each part.
    if (fraction < 0.001f) return;
    Vector4 d = GetDrawingRect(input, keepAspect);
    Vector4 t = input.sprite.present ? input.sprite.outerUV : Vector4{};
    const ImageFillMethod method = s.get_fillMethod();
    const int start = s.get_fillStart();
    // Shrinks `d` and `t` in place, so it has to happen before the corners are built from them. A
    // start of 1 keeps the right or upper end; other values keep the left or lower one.
    if (method == ImageFillMethod::Horizontal) FillAlongAxis(d.x, d.z, t.x, t.z, fraction, start == 1);
    if (method == ImageFillMethod::Vertical) FillAlongAxis(d.y, d.w, t.y, t.w, fraction, start == 1);
    Vector2 xy[4];
    Vector2 uv[4];
    SetBoxPart(xy, d, 0.0f, 1.0f, 0.0f, 1.0f);
    SetBoxPart(uv, t, 0.0f, 1.0f, 0.0f, 1.0f);
    const UIVertex templ = TemplateVertex(input);
    const bool clockwise = s.get_clockwiseFill();
    const bool radial = method == ImageFillMethod::RadialQuarter || method == ImageFillMethod::RadialHalf ||
                        method == ImageFillMethod::RadialFull;
    if (fraction >= 1.0f || !radial) {
        AppendCorners(list, templ, xy, uv);
        return;
    }
    // Cuts the part (f0..f1 of each axis) of the drawing rect around `corner`.
    auto part = [&](float fx0, float fx1, float fy0, float fy1, float value, int corner) {
        // Corners are rebuilt for each part because the cut before changed both arrays in place.
        SetBoxPart(xy, d, fx0, fx1, fy0, fy1);
        SetBoxPart(uv, t, fx0, fx1, fy0, fy1);
        if (CutQuadRadially(xy, uv, value, clockwise, corner)) AppendCorners(list, templ, xy, uv);
    };
    if (method == ImageFillMethod::RadialQuarter) {
        if (CutQuadRadially(xy, uv, fraction, clockwise, start)) AppendCorners(list, templ, xy, uv);
    } else if (method == ImageFillMethod::RadialHalf) {
        // Two halves meet at the middle of an edge: start 0 is the lower edge, 1 the left, 2 the
        // upper, 3 the right. Starts 0 and 2 split the rect into left and right, 1 and 3 into
        // upper and lower. `even` swaps the halves so that side 0 comes first in clockwise order.
        const int even = start > 1 ? 1 : 0;
        for (int side = 0; side < 2; ++side) {
            float fx0 = 0.0f, fx1 = 1.0f, fy0 = 0.0f, fy1 = 1.0f;
            if (start == 0 || start == 2) {
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            } else {
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            // The halves fill one after the other. At 0.75 clockwise, side 0 gets 1.5, clamped to
            // 1, and side 1 gets 0.5; counterclockwise the two change places.
            const float value = Mathf::ClampUnit(clockwise ? fraction * 2.0f - static_cast<float>(side)
                                                           : fraction * 2.0f - static_cast<float>(1 - side));
            part(fx0, fx1, fy0, fy1, value, (side + start + 3) % 4);
        }
    } else {
        // Quarters run clockwise from the lower left, and (q + 2) % 4 picks the corner of each
        // that touches the centre of the rect. With start 0, clockwise and a fraction of 0.6,
        // quarters 0 and 1 are full, quarter 2 gets 0.4 and quarter 3 gets 0, which adds no quad.
        for (int q = 0; q < 4; ++q) {
            const bool left = q < 2;
            const bool lower = q == 0 || q == 3;
            const int k = (q + start) % 4;
            const float value = Mathf::ClampUnit(clockwise ? fraction * 4.0f - static_cast<float>(k)
                                                           : fraction * 4.0f - static_cast<float>(3 - k));
            part(left ? 0.0f : 0.5f, left ? 0.5f : 1.0f, lower ? 0.0f : 0.5f, lower ? 0.5f : 1.0f, value, (q + 2) % 4);
        }
    }
}

// Cuts the quad along a ray from `corner`, changing both arrays in place. False means there is
// nothing to draw and the arrays are untouched. Callers pass the clockwise flag as `invert`.
bool ImageMesh::CutQuadRadially(Vector2 (&xy)[4], Vector2 (&uv)[4], float fill, bool invert, int corner)
{
    if (fill < 0.001f) return false;
    // Going from one corner to the next mirrors the quad, so the same turning direction needs the
    // opposite flag at odd corners.
    if ((corner & 1) == 1) invert = !invert;
    if (!invert && fill > 0.999f) return true;
    float share = Mathf::ClampUnit(fill);
    if (invert) share = 1.0f - share;
    // A full share is a quarter turn, the whole angle at a corner. Positions and texture
    // coordinates get the same cosine and sine, so the picture is cropped along the same ray.
    const float angle = share * 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CutCorners(xy, c, s, invert, corner);
    CutCorners(uv, c, s, invert, corner);
    return true;
}

// Finds where the ray from corner i0 leaves the box and moves corners there. Dividing by the
// larger of c and s puts the exit point on the far side, in shares of the box, so the ray follows
// the box's proportions. On a unit box with corner 0, no invert and a fill of 0.25, s / c is
// 0.414: corners 1 and 2 both land on (1, 0.414), leaving a triangle that still has four vertices.
void ImageMesh::CutCorners(Vector2 (&p)[4], float cos, float sin, bool invert, int corner)
{
    const int i0 = corner;
    const int i1 = (corner + 1) % 4;
    const int i2 = (corner + 2) % 4;
    const int i3 = (corner + 3) % 4;
    float c = cos;
    float s = sin;
    // At odd corners i1 lies along x from the pivot corner and i3 along y, the reverse of even
    // ones, so the two swap roles in this branch.
    if ((corner & 1) == 1) {
        if (s > c) {
            c /= s;
            s = 1.0f;
            if (invert) {
                p[i1].x = Lerp(p[i0].x, p[i2].x, c);
                p[i2].x = p[i1].x;
            }
        } else if (c > s) {
            s /= c;
            c = 1.0f;
            if (!invert) {
                p[i2].y = Lerp(p[i0].y, p[i2].y, s);
                p[i3].y = p[i2].y;
            }
        } else {
            c = s = 1.0f;
        }
        if (!invert) p[i3].x = Lerp(p[i0].x, p[i2].x, c);
        else p[i1].y = Lerp(p[i0].y, p[i2].y, s);
        return;
    }
    if (c > s) {
        s /= c;
        c = 1.0f;
        if (!invert) {
            // i2 is read as the far end before the next line overwrites it, so these two lines
            // cannot be swapped. Only its y changes here; the last step without invert still needs
            // its old x.
            p[i1].y = Lerp(p[i0].y, p[i2].y, s);
            p[i2].y = p[i1].y;
        }
    } else if (s > c) {
        c /= s;
        s = 1.0f;
        if (invert) {
            p[i2].x = Lerp(p[i0].x, p[i2].x, c);
            p[i3].x = p[i2].x;
        }
    } else {
        // At exactly half, the ray passes through the opposite corner, and the last step folds one
        // corner onto it.
        c = s = 1.0f;
    }
    if (invert) p[i3].y = Lerp(p[i0].y, p[i2].y, s);
    else p[i1].x = Lerp(p[i0].x, p[i2].x, c);
}

// The point is relative to the rect's lower-left corner, and the result to the sprite's. Stretched
// and filled images scale each axis as a whole, without regard to padding or aspect.
Vector2 ImageMesh::MapToSpritePixels(const ImageMeshInput& input, const ImageSpriteGeometry& sprite, Vector2 point,
                                     const Rect& rect)
{
    const ImageDrawMode mode = input.settings.get_drawMode();
    const Vector2 s = sprite.size;
    if (mode == ImageDrawMode::Stretched || mode == ImageDrawMode::Filled) {
        return {point.x * Fraction(s.x, rect.width, 1.0f), point.y * Fraction(s.y, rect.height, 1.0f)};
    }
    const Vector4 b = sprite.border;
    const Vector4 a = FitBordersToRect(ToUnits(b, input.pixelsPerUnit), rect);
    const float rectSize[2] = {rect.width, rect.height};
    const float spriteSize[2] = {s.x, s.y};
    float out[2] = {point.x, point.y};
    for (int i = 0; i < 2; ++i) {
        const float low = a.get_Item(i), high = a.get_Item(i + 2);
        const float bLow = b.get_Item(i), bHigh = b.get_Item(i + 2);
        // Each axis has three zones. Take a rect of 200, a sprite of 64, borders of 10 and one
        // pixel per unit: 5 lies in the low border and stays 5, while 195 lies in the high border
        // and keeps its distance from the far edge, giving 59.
        if (out[i] <= low) continue;
        if (rectSize[i] - out[i] <= high) {
            out[i] -= rectSize[i] - spriteSize[i];
        } else if (mode == ImageDrawMode::NineSliced) {
            // The stretched middle maps in proportion: with the same numbers, 100 is halfway from
            // 10 to 190 and becomes 32, halfway from 10 to 54.
            const float f = Mathf::InverseInterpolate(low, rectSize[i] - high, out[i]);
            out[i] = Lerp(bLow, spriteSize[i] - bHigh, f);
        } else {
            const float length = spriteSize[i] - bLow - bHigh;
            // Tiles repeat every `length` pixels after the low border: 60 is 50 into the run,
            // wraps at 44 to 6 and gives 16. With a length of 0 there is nothing to wrap by, and
            // the coordinate stays as it is.
            if (length != 0.0f) out[i] = Mathf::Wrap(out[i] - low, length) + bLow;
        }
    }
    return {out[0], out[1]};
}

}  // namespace OrvaneEngine::CanvasUI
