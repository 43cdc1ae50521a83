#pragma once

// A sprite widget over a whole texture: its material, texture (else the
// material's main texture), borders in texels, pixel size and premultiplied
// flag are plain fields, and it fills the whole texture with the inner
// rectangle inside the borders. Shared by the toolkit's tests and
// benchmarks; one program includes it once. Its overrides register their
// typed bodies, as the toolkit's own widgets do.

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace PelkTests {

class PelkTestSprite : public Pelk::PelkSpriteBase {
public:
    Material* spriteMaterial = nullptr;
    Texture* spriteTexture = nullptr;
    // Left, bottom, right, top, in texels.
    Vector4 spriteBorder;
    float spritePixelSize = 1.0f;
    bool spritePremultiply = false;

    Material* get_material() { return spriteMaterial; }
    Texture* get_mainTexture()
    {
        if (spriteTexture != nullptr)
            return spriteTexture;
        return OrvaneEngine::Object::op_Implicit(spriteMaterial) ? spriteMaterial->get_mainTex() : nullptr;
    }
    Vector4 get_border() { return spriteBorder; }
    float get_pixelSize() { return spritePixelSize; }
    bool get_usesPremultiply() { return spritePremultiply; }
    void FillGeometry(Pelk::BufferList<Vector3>* positions, Pelk::BufferList<Vector2>* texCoords,
                      Pelk::BufferList<OrvaneEngine::Color32>* colors)
    {
        Texture* texture = CallGetMainTexture(this);
        if (!OrvaneEngine::Object::op_Implicit(texture))
            return;
        const float tw = static_cast<float>(texture->get_width()), th = static_cast<float>(texture->get_height());
        const Vector4 b = spriteBorder;
        FillQuads(positions, texCoords, colors, Rect(0.0f, 0.0f, 1.0f, 1.0f),
                  Rect(b.x / tw, b.y / th, 1.0f - (b.x + b.z) / tw, 1.0f - (b.y + b.w) / th));
    }
};

}  // namespace PelkTests

ORVANE_SCRIPT_CLASS(PelkTests::PelkTestSprite, Pelk::PelkSpriteBase, FIELD(spriteMaterial), FIELD(spriteTexture),
                    FIELD(spriteBorder), FIELD(spritePixelSize), FIELD(spritePremultiply),
                    VIRTUAL_METHOD(get_material), VIRTUAL_METHOD(get_mainTexture), VIRTUAL_METHOD(get_border),
                    VIRTUAL_METHOD(get_pixelSize), VIRTUAL_METHOD(get_usesPremultiply),
                    VIRTUAL_METHOD(FillGeometry));
PELK_NATIVE_BODY(PelkTests::PelkTestSprite, get_material);
PELK_NATIVE_BODY(PelkTests::PelkTestSprite, get_mainTexture);
PELK_NATIVE_BODY(PelkTests::PelkTestSprite, get_border);
PELK_NATIVE_BODY(PelkTests::PelkTestSprite, get_pixelSize);
PELK_NATIVE_BODY(PelkTests::PelkTestSprite, get_usesPremultiply);
PELK_NATIVE_BODY(PelkTests::PelkTestSprite, FillGeometry);
