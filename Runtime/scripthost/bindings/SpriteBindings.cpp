// The script-callable functions behind the script-side Sprite, SpriteRenderer
// and Sprites.DataUtility.
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "Runtime/textures/Texture2D.h"

// Pairs the C++ type with its class id for the typed wrapper lookups; both SelfSprite and the
// sprite argument of SetSprite depend on it.
template <>
struct ScriptBindingClassID<Sprite> {
    static constexpr ClassID value = ClassIDs::Sprite;
};

template <>
struct ScriptBindingClassID<SpriteRenderer> {
    static constexpr ClassID value = ClassIDs::SpriteRenderer;
};

namespace {

// Dereferences without a null test of its own, so it relies on the checked lookup never coming
// back with null.
Sprite& SelfSprite(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Sprite>(self); }
SpriteRenderer& SelfSpriteRenderer(ScriptObject* self) { return *ScriptWrapperToObjectChecked<SpriteRenderer>(self); }

// Structs such as this rectangle go back through a pointer supplied by the caller, which must be
// valid; plain numbers and wrappers are returned directly.
void Sprite_INTERNAL_get_rect(ScriptObject* self, Rectf* value) { *value = SelfSprite(self).GetRect(); }

float Sprite_get_pixelsPerUnit(ScriptObject* self) { return SelfSprite(self).GetPixelsToUnits(); }

ScriptObject* Sprite_get_texture(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfSprite(self).GetTexture());
}

// A tightly packed sprite has no rectangle of its own in the texture, so the packing is tested
// before anything is written to the caller's value.
void Sprite_INTERNAL_get_textureRect(ScriptObject* self, Rectf* value)
{
    const SpriteRenderData& rd = SelfSprite(self).GetRenderData();
    // The raise has to leave the function, as nothing else keeps the assignment below from
    // running.
    if (rd.IsTightlyPacked())
        ScriptApi::RaiseOrvaneException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *value = rd.textureRect;
}

// Follows the same rule as the texture rectangle: the offset means something only for rectangle
// packing, and the test comes before the write.
void Sprite_Internal_GetTextureRectOffset(ScriptObject* sprite, Vector2f* value)
{
    const SpriteRenderData& rd = SelfSprite(sprite).GetRenderData();
    if (rd.IsTightlyPacked())
        ScriptApi::RaiseOrvaneException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    *value = rd.textureRectOffset;
}

void Sprite_INTERNAL_get_border(ScriptObject* self, Vector4f* value) { *value = SelfSprite(self).GetBorder(); }

void SpriteRenderer_SetSprite_INTERNAL(ScriptObject* self, ScriptObject* sprite)
{
    SpriteRenderer& renderer = SelfSpriteRenderer(self);
    const Sprite* resolved = ScriptWrapperToObject<Sprite>(sprite);
    // The renderer is given an instance id rather than a pointer; a null sprite becomes id 0,
    // which stands for no sprite.
    renderer.SetSprite(resolved != nullptr ? resolved->GetInstanceID() : 0);
}

void SpriteRenderer_INTERNAL_get_color(ScriptObject* self, ColorRGBA* value) { *value = SelfSpriteRenderer(self).GetColor(); }

void SpriteRenderer_INTERNAL_set_color(ScriptObject* self, const ColorRGBA* value)
{
    // Self is the only thing checked here; the colour pointer is read as it comes, so the caller
    // must pass a valid one.
    SelfSpriteRenderer(self).SetColor(*value);
}

// In this and the next three functions the sprite is an ordinary argument of a static script
// method, yet it gets the same check as a self, so a null sprite raises.
Vector4f DataUtility_GetInnerUV(ScriptObject* sprite) { return SelfSprite(sprite).GetInnerUVs(); }
Vector4f DataUtility_GetOuterUV(ScriptObject* sprite) { return SelfSprite(sprite).GetOuterUVs(); }
Vector4f DataUtility_GetPadding(ScriptObject* sprite) { return SelfSprite(sprite).GetPadding(); }

void DataUtility_Internal_GetMinSize(ScriptObject* sprite, Vector2f* value)
{
    *value = SelfSprite(sprite).GetMinSize();
}

}  // namespace

// The string ties the function to its script method as class, two colons and method name. It has
// to follow the script side, while the C++ name may change freely.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprite::INTERNAL_get_rect", &Sprite_INTERNAL_get_rect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprite::get_pixelsPerUnit", &Sprite_get_pixelsPerUnit);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprite::get_texture", &Sprite_get_texture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprite::INTERNAL_get_textureRect", &Sprite_INTERNAL_get_textureRect);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprite::Internal_GetTextureRectOffset", &Sprite_Internal_GetTextureRectOffset);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprite::INTERNAL_get_border", &Sprite_INTERNAL_get_border);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SpriteRenderer::SetSprite_INTERNAL", &SpriteRenderer_SetSprite_INTERNAL);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SpriteRenderer::INTERNAL_get_color", &SpriteRenderer_INTERNAL_get_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SpriteRenderer::INTERNAL_set_color", &SpriteRenderer_INTERNAL_set_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprites.DataUtility::GetInnerUV", &DataUtility_GetInnerUV);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprites.DataUtility::GetOuterUV", &DataUtility_GetOuterUV);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprites.DataUtility::GetPadding", &DataUtility_GetPadding);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_Internal_GetMinSize);
