#pragma once

#include <vector>

#include "Scripts/EngineApi/CanvasUI/graphics/ImageSettings.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine::CanvasUI {

// What the mesh of an image reads of its active sprite, as plain values:
// size is the sprite rect's size in pixels; padding and border are left,
// bottom, right, top in pixels; the uv vectors are uMin, vMin, uMax, vMax.
struct ImageSpriteGeometry {
    bool present = false;
    Vector2 size;
    Vector4 outerUV;
    Vector4 innerUV;
    Vector4 padding;
    Vector4 border;

    bool hasBorder() const { return present && border.get_lengthSquared() > 0.0f; }
};

// Everything the vertices of one image depend on.
struct ImageMeshInput {
    ImageSettings settings;
    ImageSpriteGeometry sprite;
    // The pixel-snapped rect, in the rect transform's local space.
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    // Sprite pixels per canvas unit (see ImageMesh::PixelsPerUnit).
    float pixelsPerUnit = 1.0f;
    Color32 color{255, 255, 255, 255};
};

// Turns an image's sprite into quads: four vertices per quad, in the order
// (min, min), (min, max), (max, max), (max, min). Scratch corners live on
// the stack, so nothing is allocated beyond the list's own growth. A zero or
// non-finite pixels-per-unit scales borders and padding to nothing; zero
// sprite sizes give full-rect insets: no input gives NaN vertices.
class ImageMesh {
public:
    using VertexList = std::vector<UIVertex>;

    // Sprite pixels per unit over the canvas's reference pixels per unit;
    // a missing value (passed as a negative) counts as 100.
    static float PixelsPerUnit(float spritePixelsPerUnit, float referencePixelsPerUnit);

    // Appends the image's vertices for its draw mode.
    static void Append(const ImageMeshInput& input, VertexList& list);

    // (xMin, yMin, xMax, yMax) of the sprite inside its padding, optionally
    // shrunk around the pivot to the sprite's aspect.
    static Vector4 GetDrawingRect(const ImageMeshInput& input, bool keepAspect);

    static void AppendStretchedQuad(const ImageMeshInput& input, bool keepAspect, VertexList& list);
    static void AppendNineSlice(const ImageMeshInput& input, VertexList& list);
    static void AppendTiles(const ImageMeshInput& input, VertexList& list);
    static void AppendFill(const ImageMeshInput& input, bool keepAspect, VertexList& list);

    static void AppendQuad(VertexList& list, const UIVertex& templ, Vector2 posMin, Vector2 posMax, Vector2 uvMin,
                           Vector2 uvMax);

    // Shrinks borders (left, bottom, right, top) that do not fit the rect
    // proportionally, so they meet exactly.
    static Vector4 FitBordersToRect(Vector4 border, const Rect& rect);

    // Cuts the quad (corners 0 = min/min, 1 = min/max, 2 = max/max,
    // 3 = max/min) to a pie slice around `corner`; false when nothing is to
    // be drawn.
    static bool CutQuadRadially(Vector2 (&xy)[4], Vector2 (&uv)[4], float fill, bool invert, int corner);
    static void CutCorners(Vector2 (&corners)[4], float cos, float sin, bool invert, int corner);

    // Maps a point relative to the rect's lower-left corner to the assigned
    // sprite's pixel rectangle, for the alpha hit test. `sprite` is the
    // assigned sprite's geometry; a zero size or tile length leaves the
    // point unchanged on that axis.
    static Vector2 MapToSpritePixels(const ImageMeshInput& input, const ImageSpriteGeometry& sprite, Vector2 point,
                                     const Rect& rect);
};

}  // namespace OrvaneEngine::CanvasUI
