// The script-callable functions behind the script-side Font: its material,
// names, size and kind, and the glyph queries and requests of dynamic fonts.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/utility/UnicodeConversion.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/text/Font.h"

// Serves script calls on a font by resolving the wrapper to its engine Font on each call, then
// asking that object; nothing is cached here. Booleans travel back as 0 or 1, and text is
// converted between script strings and the engine's encodings. Glyph details follow a
// request-then-query order: a script requests characters at a size and style, then queries one
// with the same size and style, and the query answers only for glyphs already in the texture.
template <>
struct ScriptBindingClassID<Font> {
    static constexpr ClassID value = ClassIDs::Font;
};

namespace {

// The script's CharacterInfo value, field for field.
struct ScriptCharacterInfo {
    // Font_GetCharacterInfo writes through this layout straight into the caller's value, so the
    // order and width of the fields must stay equal to the script's.
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    int32_t flipped;  // a Boolean field
};

Font& SelfFont(ScriptObject* self)
{
    // Dereferenced with no test here, so every binding relies on the checked conversion never
    // handing back null.
    return *ScriptWrapperToObjectChecked<Font>(self);
}

ScriptObject* Font_get_material(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfFont(self).GetMaterial());
}

int32_t Font_HasCharacter(ScriptObject* self, uint16_t character)
{
    return SelfFont(self).HasCharacter(character) ? 1 : 0;
}

ScriptArray* Font_get_fontNames(ScriptObject* self)
{
    const std::vector<CoreString>& names = SelfFont(self).GetFontNames();
    ScriptClass* stringClass = ScriptingManagerInstance().GetCommonClasses().systemString;
    ScriptArray* array = ScriptApi::NewArray(stringClass, sizeof(ScriptString*), static_cast<intptr_t>(names.size()));
    // Three names fill slots 0 to 2; an empty list skips the loop and leaves the zero-length
    // array.
    for (size_t i = 0; i < names.size(); ++i)
        ScriptApi::SetArrayElementObject(array, static_cast<int>(i), ScriptApi::NewStringUtf8(names[i].c_str()));
    return array;
}

void Font_RequestCharactersInTexture(ScriptObject* self, ScriptString* characters, int32_t size, int32_t style)
{
    Font& font = SelfFont(self);
    std::vector<char16_t> units;
    Utf8StringToUtf16(ScriptStringToUtf8(characters), units);
    // The length counts UTF-16 units, not characters: one character above U+FFFF counts as 2. The
    // pointer is into a local vector, so it is good only during this call.
    font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(units.data()),
                                    static_cast<int32_t>(units.size()), size, style);
}

int32_t Font_GetCharacterInfo(ScriptObject* self, uint16_t character, ScriptCharacterInfo* info, int32_t size,
                              int32_t style)
{
    Font& font = SelfFont(self);
    // On a miss the result is 0 and `info` is left untouched, so the caller must test the result
    // before reading it.
    if (!font.HasCharacterInTexture(character, size, style))
        return 0;
    const Font::RenderInfo render = font.GetCharacterRenderInfo(character, size, style);
    info->index = character;
    info->size = size;
    info->style = style;
    info->uv = render.uv;
    info->vert = render.vert;
    info->flipped = render.flipped ? 1 : 0;
    info->width = font.GetCharacterWidth(character, size, style);
    return 1;
}

int32_t Font_get_dynamic(ScriptObject* self)
{
    return SelfFont(self).IsDynamic() ? 1 : 0;
}

int32_t Font_get_fontSize(ScriptObject* self)
{
    return SelfFont(self).GetFontSize();
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::get_material", &Font_get_material);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::HasCharacter", &Font_HasCharacter);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::get_fontNames", &Font_get_fontNames);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::RequestCharactersInTexture", &Font_RequestCharactersInTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::GetCharacterInfo", &Font_GetCharacterInfo);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::get_dynamic", &Font_get_dynamic);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Font::get_fontSize", &Font_get_fontSize);
