#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ImageMesh.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ImageSettings.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {
class Sprite;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The graphic that draws a sprite on a canvas ("UI/Image"): stretched,
// nine-sliced, tiled or filled (ImageMesh builds the vertices). The override
// sprite, when alive, wins over the assigned one. Writes of a changed value
// mark the image dirty; writes of an equal value change nothing.
class Image : public StencilAwareGraphic {
public:
    Image();

    Sprite* get_sprite() const { return sprite; }
    // Marks all dirty.
    void set_sprite(Sprite* value);
    Sprite* get_spriteOverride() const { return spriteOverride; }
    void set_spriteOverride(Sprite* value);
    // spriteOverride when alive, else sprite.
    Sprite* get_activeSprite();

    // Each change marks the vertices dirty.
    ImageDrawMode get_drawMode() const { return settings.get_drawMode(); }
    void set_drawMode(ImageDrawMode value);
    bool get_keepAspect() const { return settings.get_keepAspect(); }
    void set_keepAspect(bool value);
    bool get_drawCenter() const { return settings.get_drawCenter(); }
    void set_drawCenter(bool value);
    ImageFillMethod get_fillMethod() const { return settings.get_fillMethod(); }
    // Also resets fillStart to 0.
    void set_fillMethod(ImageFillMethod value);
    float get_fillFraction() const { return settings.get_fillFraction(); }
    // Clamped to [0, 1].
    void set_fillFraction(float value);
    bool get_clockwiseFill() const { return settings.get_clockwiseFill(); }
    void set_clockwiseFill(bool value);
    int32_t get_fillStart() const { return settings.get_fillStart(); }
    void set_fillStart(int32_t value);
    float get_hitAlphaThreshold() const { return hitAlphaThreshold; }
    void set_hitAlphaThreshold(float value) { hitAlphaThreshold = value; }

    // The active sprite's texture, else the shared white texture.
    Texture* get_mainTexture();
    bool get_hasBorder();
    // The assigned sprite's pixels per unit (100 without one) over the
    // canvas's reference pixels per unit (100 without a canvas).
    float get_pixelsPerUnit();

    // Sizes the rect to the active sprite: anchors together, size delta the
    // sprite's size in units.
    void SizeToContent();
    void FillVertices(VertexList* vertices);
    Vector4 GetDrawingRect(bool keepAspect);

    // The alpha hit test: true at or over hitAlphaThreshold, always with a
    // threshold of 1 or more or without a sprite. A texture that cannot be
    // read logs an error with this image as context and accepts the point.
    bool AcceptsScreenPoint(Vector2 screenPoint, Camera* eventCamera);

    // Layout sizes (the layout system's size-source face): the desired
    // size is the sprite's, in units; nothing to measure first.
    void MeasureWidth() {}
    void MeasureHeight() {}
    float get_smallestWidth() const { return 0.0f; }
    float get_desiredWidth();
    float get_stretchWidth() const { return -1.0f; }
    float get_smallestHeight() const { return 0.0f; }
    float get_desiredHeight();
    float get_stretchHeight() const { return -1.0f; }
    int32_t get_sizePriority() const { return 0; }

    void OnBeforeSerialize() {}
    // Repairs fillStart and fillFraction read from data.
    void OnAfterDeserialize() { settings.OnAfterDeserialize(); }

    // Persisted; the sprite was formerly stored as "m_Frame".
    Sprite* sprite = nullptr;
    ImageSettings settings;
    float hitAlphaThreshold = 1.0f;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kOperations;
    // What the mesh of this image depends on, read from its sprite, rect and colour.
    ImageMeshInput MeshInput();
    float PreferredSize(int axis);
    bool AlphaAt(Sprite* active, Vector2 spritePoint);
    void MarkVerticesIf(bool changed);

    Sprite* spriteOverride = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
