#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

// How a sprite fills its rectangle.
enum class SpriteType : int32_t { Whole = 0, NineSlice = 1, Repeat = 2, Partial = 3, NineSliceMixed = 4 };
// The direction of a Partial sprite: along one axis, or swept round a
// corner (90), an edge's middle (180) or the centre (360).
enum class FillSweep : int32_t { AlongX = 0, AlongY = 1, Arc90 = 2, Arc180 = 3, Arc360 = 4 };
// Mirroring of the texture coordinates (and of the borders).
enum class MirrorMode : int32_t { NoMirror = 0, MirrorX = 1, MirrorY = 2, MirrorBoth = 3 };
// Fill of one piece of a sliced sprite: left out, one stretched quad, or
// repeated at texel size.
enum class EdgeFill : int32_t { Hidden = 0, Stretched = 1, Repeated = 2 };

// The abstract widget of everything that draws a rectangle of a texture: it
// turns the drawing rectangle plus two texture-coordinate rectangles (the
// whole sprite and the part inside its borders) into quads, simple,
// nine-sliced, tiled, partially filled or sliced with a fill rule per piece,
// with mirroring. Subclasses supply the rectangles and call FillQuads from
// their FillGeometry.
//
// Every fill appends whole quads to the widget's lists: four positions
// (z = 0) in the corner order (x0, y0), (x0, y1), (x1, y1), (x1, y0), the
// texture coordinates in the same order and GetDrawingColor four times.
// The fills work through the two shared four-element scratch arrays and
// allocate nothing once the lists have grown.
//
// Virtual operations added after PelkWidget's (slot order): get_spriteType,
// get_usesPremultiply, get_pixelSize; reached through the Call* functions.
//
// Failures: a drawing rectangle, border or texture rectangle that is not
// finite draws nothing and logs kNonFiniteText followed by the widget's
// name. A fill stops before the lists would reach UIDrawCall::kMaxVertices
// positions and logs kVertexLimitText followed by the name. Main thread only.
class PelkSpriteBase : public PelkWidget {
public:
    using Rect = OrvaneEngine::Rect;
    using Color32 = OrvaneEngine::Color32;
    using Corners = Array<Vector2>;

    static constexpr const char* kNonFiniteText =
        "Pelk sprite: size, border or texture rectangle not finite, nothing drawn on ";
    static constexpr const char* kVertexLimitText =
        "Pelk sprite: too many tiles, geometry stopped below 65000 vertices on ";

    // ---- Fields after PelkWidget's, in order ----
    SpriteType spriteType = SpriteType::Whole;
    FillSweep fillDirection = FillSweep::Arc360;
    // Kept in [0, 1].
    float fillAmount = 1.0f;
    // Fill from the other end, or counter-clockwise.
    bool invertFill = false;
    MirrorMode mirror = MirrorMode::NoMirror;
    // Stored at each fill.
    Rect insideUV;
    Rect fullUV;
    // The centre of NineSlice (shown or hidden) and NineSliceMixed sprites.
    EdgeFill centerType = EdgeFill::Stretched;
    // The middle pieces of a NineSliceMixed sprite.
    EdgeFill leftEdgeFill = EdgeFill::Stretched;
    EdgeFill rightEdgeFill = EdgeFill::Stretched;
    EdgeFill bottomEdgeFill = EdgeFill::Stretched;
    EdgeFill topEdgeFill = EdgeFill::Stretched;
    // The vertex limit was logged during the current fill.
    bool vertexLimitLogged = false;

    // Corner k of the quad being cut, or grid line k; made once, shared.
    static Corners* scratchPositions;
    static Corners* scratchUVs;

    PelkSpriteBase();

    // ---- Settings ----
    // The type and mirror setters store a different value and call MarkChanged.
    SpriteType get_spriteType() { return spriteType; }
    void set_spriteType(SpriteType value);
    MirrorMode get_mirror() { return mirror; }
    void set_mirror(MirrorMode value);
    bool IsMirroredX() { return mirror == MirrorMode::MirrorX || mirror == MirrorMode::MirrorBoth; }
    bool IsMirroredY() { return mirror == MirrorMode::MirrorY || mirror == MirrorMode::MirrorBoth; }
    // The fill setters store a different value and set the changed flag.
    FillSweep get_fillDirection() { return fillDirection; }
    void set_fillDirection(FillSweep value);
    float get_fillAmount() { return fillAmount; }
    // Clamped to [0, 1]; NaN counts as 0.
    void SetFillAmount(float value);
    bool get_invertFill() { return invertFill; }
    void SetInvertFill(bool value);

    // NineSlice and NineSliceMixed: the types sized by their borders.
    static bool IsSlicedType(SpriteType type)
    {
        return type == SpriteType::NineSlice || type == SpriteType::NineSliceMixed;
    }

    // ---- Sizes and drawing state ----
    // Sliced types: the borders at pixel size, rounded (halves to even),
    // made even, at least 2; other types 2.
    int32_t get_minWidth();
    int32_t get_minHeight();
    // Any border not 0.
    bool get_bordered();
    bool get_usesPremultiply() { return false; }
    float get_pixelSize() { return 1.0f; }
    // (x0, y0, x1, y1) of fullUV, swapped along the mirrored axes.
    Vector4 GetDrawingUVs();
    // The colour with the effective alpha, premultiplied when the class
    // uses it, raised to 2.2 in a linear colour space (alpha never).
    Color32 GetDrawingColor();

    // ---- Filling ----
    // Stores outer as fullUV and inner as insideUV, then fills by type; an
    // unknown type draws nothing.
    void FillQuads(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors,
                   Rect outer, Rect inner);
    // One quad from its position edges and texture edges.
    static void AddQuad(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors,
                        Vector2 positionMin, Vector2 positionMax, Vector2 uvMin, Vector2 uvMax, Color32 color);
    // Cuts the quad in positions and uvs (four corners each) to the swept
    // fraction round corner; false when nothing is left.
    static bool CutArc(Corners* positions, Corners* uvs, float fill, bool invert, int32_t corner);
    static void BendCorner(Corners* points, float cs, float sn, bool invert, int32_t corner);

    // ---- Dispatch to the sprite's class ----
    static SpriteType CallGetSpriteType(PelkSpriteBase* sprite);
    static bool CallGetUsesPremultiply(PelkSpriteBase* sprite);
    static float CallGetPixelSize(PelkSpriteBase* sprite);

protected:
    // The borders times the pixel size: left, bottom, right, top.
    Vector4 ScaledBorder();
    // Whether the shader's name holds the atlases' premultiplied marker.
    static bool IsPremultipliedShader(Shader* shader);
    // Narrows drawRegion to the centred part of the widget whose width over
    // height is ratio; the widget's sides are above 0.
    void KeepAspect(float ratio);
    // The texture rectangle with edges (left, bottom, right, top) in texels
    // of a tw x th texture, and the part inside border, filled by type; then
    // afterFill. The texture's sides are above 0.
    void FillTexels(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors,
                    float tw, float th, Vector4 edges, Vector4 border);

private:
    // What one fill writes to and with: the lists, the drawing rectangle
    // (x0, y0, x1, y1), the borders at pixel size (sliced types) and the colour.
    struct Fill {
        BufferList<Vector3>* positions;
        BufferList<Vector2>* texCoords;
        BufferList<Color32>* colors;
        Vector4 rect;
        Vector4 border;
        Color32 color;
    };

    void FillWhole(const Fill& fill);
    void FillNineSlice(const Fill& fill);
    void FillRepeat(const Fill& fill);
    void FillPartial(const Fill& fill);
    void FillNineSliceMixed(const Fill& fill);

    // The inputs of a fill are finite (else logged).
    bool CheckFinite(Vector4 rect, Vector4 border);
    // Room for one more quad below the vertex limit; logs once per fill
    // when there is none.
    bool HasRoomForQuad(BufferList<Vector3>* positions);
    // One quad appended when there is room.
    bool Put(const Fill& fill, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin, Vector2 uvMax);
    // The scratch quad appended when there is room.
    void EmitScratch(const Fill& fill);
    static bool NoBorder(const Fill& fill);
    // The sliced grid's lines into the scratch arrays: line k of x and y in
    // scratchPositions[k], their texture lines in scratchUVs[k].
    void SliceGrid(const Fill& fill);
    // The repeated fills' tile: the inner texture rectangle in texels at
    // pixel size; (0, 0) without a main texture.
    Vector2 TileSize();
    // Tiles over [from, to] with texture [uvFrom, uvTo] per whole tile (the
    // last one cut), repeated along x, y or both; false at the vertex limit.
    bool FillTiles(const Fill& fill, Vector2 from, Vector2 to, Vector2 uvFrom, Vector2 uvTo, Vector2 tile,
                   bool alongX, bool alongY);
};

}  // namespace Pelk
