#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/FontSettings.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"

namespace OrvaneEngine {
class Font;
class TextGenerator;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// A graphic that draws a string with a font. Here it keeps its font
// settings, is tracked for its font's texture rebuilds while enabled, and
// regenerates when the font's glyph texture was rebuilt; laying the string
// out builds on this.
class Text : public StencilAwareGraphic {
public:
    Text() : StencilAwareGraphic(kTextOperations) {}

    Font* get_font() const { return m_FontData.get_font(); }
    // Untracked from the old font, tracked with the new one while enabled.
    void set_font(Font* value);
    // The generator of the drawn geometry, made on first use.
    TextGenerator* get_cachedTextGenerator();

    // The font's glyph texture was rebuilt: a destroyed text leaves the
    // tracker; unless ignoring rebuilds, the generator forgets its result
    // and the text, when enabled, regenerates at once inside the registry's
    // stages and marks itself dirty outside them.
    void HandleFontTextureRebuilt();

    void OnEnable();
    void OnDisable();
    // The loaded font settings are put in shape here: the engine calls load
    // callbacks on the component, not on the settings record inside it.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() { m_FontData.OnAfterDeserialize(); }

    // Persisted.
    FontSettings m_FontData = FontSettings::Default();
    // Set while the text itself causes a rebuild of its font's texture.
    bool m_DisableFontTextureRebuiltCallback = false;

protected:
    TextGenerator* m_TextCache = nullptr;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kTextOperations;
};

}  // namespace OrvaneEngine::CanvasUI
