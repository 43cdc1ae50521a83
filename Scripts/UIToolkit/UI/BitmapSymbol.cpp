/*
 * Resolves a symbol's sprite name against an atlas and caches the resulting placement and texture
 * rectangle. Validate does the lookup once and then answers from the cache until MarkAsChanged
 * clears the flag. The sequence length is counted separately on demand and shares only that reset.
 */
#include "Scripts/UIToolkit/UI/BitmapSymbol.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace Pelk {

using OrvaneEngine::Object;
using OrvaneEngine::Rect;

BitmapSymbol* BitmapSymbol::New() { return NewScriptObject<BitmapSymbol>(); }

int32_t BitmapSymbol::get_length()
{
    // Zero also means not counted yet, so an empty sequence is simply asked again on each call.
    if (length == 0 && sequence != nullptr)
        length = sequence->Length();
    return length;
}

// The length is counted afresh too: a renamed symbol must not match by the
// old sequence's length.
void BitmapSymbol::MarkAsChanged()
{
    // The placement fields keep their old values until the next successful Validate, so they must
    // not be read in between.
    isValid = false;
    length = 0;
}

bool BitmapSymbol::Validate(PelkAtlas* atlas)
{
    // Tested before the cache, so a missing atlas fails even for a symbol already resolved.
    if (!Object::op_Implicit(atlas))
        return false;
    // The cache does not remember which atlas filled it; to resolve against another one, call
    // MarkAsChanged first.
    if (isValid)
        return record != nullptr;
    if (spriteName == nullptr || spriteName->Length() == 0)
        return false;
    record = atlas->FindRecord(spriteName);
    if (record == nullptr)
        return false;
    OrvaneEngine::Texture* texture = atlas->get_texture();
    if (!Object::op_Implicit(texture))
    {
        // isValid is still false here, so a later call looks the sprite up again and can succeed
        // once the atlas has a texture.
        record = nullptr;
        return false;
    }
    const Rect pixels(static_cast<float>(record->x), static_cast<float>(record->y), static_cast<float>(record->width),
                      static_cast<float>(record->height));
    imageRect = PelkMathUtil::PixelsToTexCoords(pixels, texture->get_width(), texture->get_height());
    offsetX = record->trimLeft;
    offsetY = record->trimTop;
    width = record->width;
    height = record->height;
    // The trimmed margins count towards the advance: margins of 2 and 3 around a width of 20 give
    // 25.
    advance = record->trimLeft + record->width + record->trimRight;
    isValid = true;
    return true;
}

}  // namespace Pelk

// Only the sequence and the sprite name are serialized; the rest is marked as not serialized and
// is worked out again after loading.
ORVANE_SCRIPT_CLASS(Pelk::BitmapSymbol, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(sequence), FIELD(spriteName), PRIVATE_FIELD(record, System::NonSerializedAttribute),
                    PRIVATE_FIELD(isValid, System::NonSerializedAttribute),
                    PRIVATE_FIELD(length, System::NonSerializedAttribute),
                    PRIVATE_FIELD(offsetX, System::NonSerializedAttribute),
                    PRIVATE_FIELD(offsetY, System::NonSerializedAttribute),
                    PRIVATE_FIELD(width, System::NonSerializedAttribute),
                    PRIVATE_FIELD(height, System::NonSerializedAttribute),
                    PRIVATE_FIELD(advance, System::NonSerializedAttribute),
                    PRIVATE_FIELD(imageRect, System::NonSerializedAttribute), METHOD(get_length),
                    METHOD(get_offsetX), METHOD(get_offsetY), METHOD(get_width), METHOD(get_height),
                    METHOD(get_advance), METHOD(get_imageRect), METHOD(MarkAsChanged), METHOD(Validate));
