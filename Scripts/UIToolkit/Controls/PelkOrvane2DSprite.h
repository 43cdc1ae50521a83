#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace Pelk {

// The widget that draws an engine Sprite asset instead of a record of the
// toolkit's atlases: the sprite's texture rectangle, with the trimmed
// padding the sprite packer left around it, in every fill type of the
// sprite base. The texture is the sprite's, else the material's main
// texture; the shader the material's, else `shader`, first set to the
// toolkit's default shader when empty.
//
// The drawing rectangle keeps the trimmed margins of Whole and Partial
// drawings scaled by the widget's size over the sprite's (an odd sprite
// size loses one pixel on the right and top), swapped along mirrored axes;
// `fixedAspect` narrows drawRegion to the sprite's aspect ratio at each
// update. Sprite sizes are rounded with halves to even.
//
// Without a main texture nothing is drawn and pixel-perfect sizing does
// nothing, without a message. Pixel-perfect sizing of a widget with a
// material texture but no sprite raises "System"."NullReferenceException".
// Main thread only.
class PelkOrvane2DSprite : public PelkSpriteBase {
public:
    using Sprite = OrvaneEngine::Sprite;

    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Orvane2D Sprite";

    // ---- Fields after PelkSpriteBase's, in order ----
    Sprite* sprite = nullptr;
    // Null: `shader` with the sprite's texture.
    Material* material = nullptr;
    Shader* shader = nullptr;
    // In texels: left, bottom, right, top.
    Vector4 border;
    // Keeps the sprite's aspect ratio inside the widget (through drawRegion).
    bool fixedAspect = false;
    // Scales the border into widget units.
    float pixelSize = 1.0f;
    // Shown at the next per-frame update when it differs from sprite; then
    // cleared (how sprite animations drive the widget).
    Sprite* nextSprite = nullptr;
    // Cached get_usesPremultiply: -1 unknown, 0 no, 1 yes.
    int32_t premultipliedState = -1;

    Sprite* get_sprite() { return sprite; }
    // A different sprite detaches the widget from its panel (it attaches
    // again at its next update), is stored and clears nextSprite.
    void set_sprite(Sprite* value);

    // The sprite's pixel values, rounded: its rectangle's size (W, H) and
    // the padding between that rectangle and the texture rectangle (left,
    // bottom, right, top); all zero without a sprite.
    struct Trim {
        int32_t width = 0;
        int32_t height = 0;
        int32_t left = 0;
        int32_t bottom = 0;
        int32_t right = 0;
        int32_t top = 0;
    };
    Trim GetTrim();

    // ---- Overrides ----
    // The sprite's texture, else the material's main texture; none without either.
    Texture* get_mainTexture();
    Material* get_material() { return material; }
    // A different material detaches the widget, is stored and asks the
    // premultiplied question again.
    void set_material(Material* value);
    // The material's shader; without a material `shader`, first set to the
    // default shader when empty.
    Shader* get_shader();
    // A different shader detaches the widget and is stored; without a
    // material the premultiplied question is asked again.
    void set_shader(Shader* value);
    // Cached: the shader's name holds the atlases' premultiplied marker.
    bool get_usesPremultiply();
    float get_pixelSize() { return pixelSize; }
    Vector4 get_border() { return border; }
    // A different value is stored and marks the widget changed.
    void set_border(Vector4 value);
    // The widget's rectangle less the sprite's trimmed margins, narrowed by
    // drawRegion (keeping room for the border unless fixedAspect is set).
    Vector4 GetDrawingRect();
    // Rounds the position; Whole, Partial and unbordered sprites then take
    // the sprite's rectangle size made even.
    void SnapToPixels();
    // Takes nextSprite, attaches to a panel, and with fixedAspect narrows
    // drawRegion to the sprite's aspect ratio.
    void PerFrame();
    // The sprite's texture rectangle (or the whole texture) and the part
    // inside the border, filled by type; then afterFill.
    void FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors);

private:
    void ApplyFixedAspect();
};

}  // namespace Pelk
