#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/GUI/CharacterInfo.h"

namespace OrvaneEngine {

class Material;

// A font asset: its material and names, and the glyphs a dynamic font renders
// into its texture on request. Listeners hear when a dynamic font's glyph
// texture was rebuilt, since the glyph places they read before are then stale.
class Font : public Object {
    ORVANE_SCRIPT_ACCESS;

public:
    // Told, with the font, of every font whose texture was rebuilt.
    class TextureRebuiltHandler : public DelegateType<TextureRebuiltHandler, Font*> {};
    // The font's own callback; kept for older scripts, the class-wide
    // listeners are the way to listen.
    class TextureRebuildCallback : public DelegateType<TextureRebuildCallback> {};

    Material* get_material();
    bool HasCharacter(char16_t character);
    Array<ScriptString*>* get_fontNames();
    // Renders the characters into the texture (size 0: the font's own size).
    void RequestCharactersInTexture(ScriptString* characters, int32_t size = 0, FontStyle style = FontStyle::Normal);
    // Fills `info` with a character already in the texture; false (and `info`
    // as it was) when it is not there.
    bool GetCharacterInfo(char16_t character, CharacterInfo* info, int32_t size = 0,
                          FontStyle style = FontStyle::Normal);
    bool get_dynamic();
    int32_t get_fontSize();

    // A combination whose result is not a TextureRebuiltHandler raises
    // "System"."InvalidCastException".
    static void add_textureRebuilt(TextureRebuiltHandler* handler);
    static void remove_textureRebuilt(TextureRebuiltHandler* handler);
    void set_textureRebuildCallback(TextureRebuildCallback* callback);

    // Called by the engine, by name, once the font's glyph texture was
    // rebuilt: the class-wide listeners first, then the font's own callback.
    static void InvokeTextureRebuilt_Internal(Font* font);

private:
    TextureRebuildCallback* m_FontTextureRebuildCallback;
    static TextureRebuiltHandler* s_TextureRebuilt;
};

}  // namespace OrvaneEngine
