/*
 * Forwards font queries and glyph requests to the engine, and delivers the notice that a font
 * texture was rebuilt. Two kinds of subscriber exist: a static delegate shared by the fonts, which
 * is told which font changed, and one callback stored in the font itself, which gets no argument.
 * InvokeTextureRebuilt_Internal reaches both, the shared listeners first.
 */
#include "Scripts/EngineApi/GUI/Font.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"

namespace OrvaneEngine {

// Null means there are no listeners, which the invoking code checks for.
Font::TextureRebuiltHandler* Font::s_TextureRebuilt = nullptr;

Material* Font::get_material()
{
    static ScriptCallable<Material*(Font*)> call("OrvaneEngine.Font::get_material()");
    return call(this);
}

bool Font::HasCharacter(char16_t character)
{
    static ScriptCallable<int32_t(Font*, char16_t)> call("OrvaneEngine.Font::HasCharacter(System.Char)");
    return call(this, character) != 0;
}

Array<ScriptString*>* Font::get_fontNames()
{
    static ScriptCallable<Array<ScriptString*>*(Font*)> call("OrvaneEngine.Font::get_fontNames()");
    return call(this);
}

void Font::RequestCharactersInTexture(ScriptString* characters, int32_t size, FontStyle style)
{
    static ScriptCallable<void(Font*, ScriptString*, int32_t, int32_t)> call(
        "OrvaneEngine.Font::RequestCharactersInTexture(System.String,System.Int32,OrvaneEngine.FontStyle)");
    call(this, characters, size, static_cast<int32_t>(style));
}

// The result says whether the engine reported success, and the glyph data comes back through info;
// check the result before using it. The style is passed as its underlying integer.
bool Font::GetCharacterInfo(char16_t character, CharacterInfo* info, int32_t size, FontStyle style)
{
    static ScriptCallable<int32_t(Font*, char16_t, CharacterInfo*, int32_t, int32_t)> call(
        "OrvaneEngine.Font::GetCharacterInfo(System.Char,OrvaneEngine.CharacterInfo&,System.Int32,"
        "OrvaneEngine.FontStyle)");
    return call(this, character, info, size, static_cast<int32_t>(style)) != 0;
}

bool Font::get_dynamic()
{
    static ScriptCallable<int32_t(Font*)> call("OrvaneEngine.Font::get_dynamic()");
    return call(this) != 0;
}

int32_t Font::get_fontSize()
{
    static ScriptCallable<int32_t(Font*)> call("OrvaneEngine.Font::get_fontSize()");
    return call(this);
}

// Combine hands back the resulting delegate, so it has to be stored again or the new handler is
// lost. It is typed as a general delegate, hence the cast back to the handler type.
void Font::add_textureRebuilt(TextureRebuiltHandler* handler)
{
    s_TextureRebuilt =
        ScriptCasts::StrictCast<TextureRebuiltHandler>(ScriptDelegate::Combine(s_TextureRebuilt, handler));
}

void Font::remove_textureRebuilt(TextureRebuiltHandler* handler)
{
    s_TextureRebuilt =
        ScriptCasts::StrictCast<TextureRebuiltHandler>(ScriptDelegate::Remove(s_TextureRebuilt, handler));
}

// Replaces the font's previous callback instead of adding to it; null turns the callback off.
void Font::set_textureRebuildCallback(TextureRebuildCallback* callback) { m_FontTextureRebuildCallback = callback; }

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (TextureRebuiltHandler* listeners = s_TextureRebuilt)
        listeners->Invoke(font);
    // A null font is still announced to the shared listeners above, but it has no callback of its
    // own to read.
    if (font == nullptr)
        return;
    // Read after the listeners have run, so a callback that one of them sets or clears on this
    // font already counts in this round.
    if (TextureRebuildCallback* callback = font->m_FontTextureRebuildCallback)
        callback->Invoke();
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Font, OrvaneEngine::Object, PRIVATE_FIELD(m_FontTextureRebuildCallback),
                    STATIC_FIELD(s_TextureRebuilt), METHOD(get_material), METHOD(HasCharacter),
                    METHOD(get_fontNames), METHOD(RequestCharactersInTexture), METHOD(GetCharacterInfo),
                    METHOD(get_dynamic), METHOD(get_fontSize), METHOD(add_textureRebuilt),
                    METHOD(remove_textureRebuilt), METHOD(set_textureRebuildCallback),
                    METHOD(InvokeTextureRebuilt_Internal));
// The nested delegate types need registrations of their own, as sealed classes whose Invoke is
// exposed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Font::TextureRebuiltHandler, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Font::TextureRebuildCallback, System::MulticastDelegate,
                    CLASS_FLAGS(kClassSealed), METHOD(Invoke));
