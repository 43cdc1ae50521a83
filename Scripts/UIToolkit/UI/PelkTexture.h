#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Rect.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace Pelk {

// The widget that draws a texture, or a rectangle of it, without an atlas:
// every sprite fill type, optional nine-slice borders in texels and an
// optional fixed aspect ratio. The texture is `texture`, else the material's
// main texture; the shader the material's, else `shader`, else the draw
// call's default shader.
//
// Odd texture sizes: Whole and Partial drawings lose one texel's worth of
// the widget on the right and top (left and bottom when mirrored), and
// pixel-perfect sizing rounds up to even sizes, as the atlas sprites do.
//
// A widget alone in its draw call without a material swaps its texture or
// shader straight into the draw call, without a rebuild of the panel; every
// other change detaches the widget from its panel and marks it changed.
//
// Without a main texture nothing is drawn and nothing is logged. Main
// thread only.
class PelkTexture : public PelkSpriteBase {
public:
    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Texture";

    // ---- Fields after PelkSpriteBase's, in order ----
    // Drawn part of the texture, in texture coordinates.
    Rect sourceRect{0.0f, 0.0f, 1.0f, 1.0f};
    Texture* texture = nullptr;
    Material* material = nullptr;
    // Drawn with when there is no material.
    Shader* shader = nullptr;
    // Nine-slice borders in texels: left, bottom, right, top.
    Vector4 border;
    // Keeps the texture's aspect ratio inside the widget (through drawRegion).
    bool lockAspect = false;
    // Cached get_usesPremultiply: -1 unknown, 0 no, 1 yes.
    int32_t premultipliedState = -1;

    Rect get_sourceRect() { return sourceRect; }
    // A different rectangle is stored and marks the widget changed.
    void set_sourceRect(Rect value);
    bool get_lockAspect() { return lockAspect; }
    // A change resets drawRegion to the whole rectangle.
    void set_lockAspect(bool value);

    // ---- Overrides ----
    // `texture`, else the material's main texture; none without either.
    Texture* get_mainTexture();
    void set_mainTexture(Texture* value);
    Material* get_material() { return material; }
    // A change also clears `shader`.
    void set_material(Material* value);
    // The material's shader; without a material `shader`, first set to the
    // default shader when empty.
    Shader* get_shader();
    // Also clears the material unless the shader goes straight to the draw call.
    void set_shader(Shader* value);
    // Cached: the material's shader name holds the atlases' premultiplied marker.
    bool get_usesPremultiply();
    Vector4 get_border() { return border; }
    // A different value is stored and marks the widget changed.
    void set_border(Vector4 value);
    // The widget's rectangle less the odd-size padding, narrowed by
    // drawRegion (keeping room for the borders unless the aspect is locked).
    Vector4 GetDrawingRect();
    // Rounds the position; Whole, Partial and unbordered textures then take
    // the texture's size made even.
    void SnapToPixels();
    // With lockAspect, narrows drawRegion to the texture's aspect ratio.
    void PerFrame();
    // sourceRect and the part inside the borders, filled by type; then afterFill.
    void FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors);

private:
    // Whether the widget is the only one of its draw call and has no
    // material, so that a texture or shader can go straight to the call.
    bool AloneInDrawCall();
    // After a new texture, material or shader: the premultiplied answer is
    // asked again and the widget rebuilt.
    void Restyled();
};

}  // namespace Pelk
