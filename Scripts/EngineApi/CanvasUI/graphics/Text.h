#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/graphics/FontSettings.h"
#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"
#include "Scripts/EngineApi/TextLayoutSettings.h"

namespace OrvaneEngine {
class Font;
class TextGenerator;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// A layout size of a text as last measured, with what it was measured from:
// the string, the font settings, the generator pixels per unit and (for the
// height) the rect width. The record keeps the string and the font alive, so
// an equal address is the same object.
struct TextMeasurement {
    ScriptString* text = nullptr;
    FontSettings settings;
    float pixelsPerUnit = 0.0f;
    float rectWidth = 0.0f;
    float size = 0.0f;
    bool measured = false;
};

// Draws a string in its rect with a font ("UI/Text"). The string is laid out
// by the drawing generator in generator pixels, scaled to units, and its
// alignment's reference corner is snapped to a whole pixel. A second
// generator answers the layout system's size questions. While enabled the
// text is tracked for its font's glyph texture rebuilds, after which it
// lays out again. Every setter stores only a changed value.
class Text : public StencilAwareGraphic {
public:
    Text();

    Font* get_font() const { return m_FontSettings.get_font(); }
    // Untracked from the old font, tracked with the new one while enabled;
    // marks all dirty.
    void set_font(Font* value);
    ScriptString* get_text() const { return m_String; }
    // Null or empty clears a non-empty text (vertices dirty); a different
    // text marks vertices and layout dirty.
    void set_text(ScriptString* value);

    // Each marks vertices and layout dirty on a change.
    bool get_richText() const { return m_FontSettings.get_richText(); }
    void set_richText(bool value);
    bool get_bestFit() const { return m_FontSettings.get_autoSize(); }
    void set_bestFit(bool value);
    int32_t get_bestFitMinSize() const { return m_FontSettings.get_minAutoSize(); }
    void set_bestFitMinSize(int32_t value);
    int32_t get_bestFitMaxSize() const { return m_FontSettings.get_maxAutoSize(); }
    void set_bestFitMaxSize(int32_t value);
    TextAnchor get_alignment() const { return static_cast<TextAnchor>(m_FontSettings.get_alignment()); }
    void set_alignment(TextAnchor value);
    int32_t get_fontSize() const { return m_FontSettings.get_fontSize(); }
    void set_fontSize(int32_t value);
    int32_t get_horizontalWrap() const { return m_FontSettings.get_horizontalOverflowMode(); }
    void set_horizontalWrap(int32_t value);
    int32_t get_verticalClip() const { return m_FontSettings.get_verticalOverflowMode(); }
    void set_verticalClip(int32_t value);
    float get_lineGap() const { return m_FontSettings.get_lineSpacingScale(); }
    void set_lineGap(float value);
    FontStyle get_fontStyle() const { return static_cast<FontStyle>(m_FontSettings.get_fontStyle()); }
    void set_fontStyle(FontStyle value);

    // The generators of the drawn geometry and of the layout sizes, made on
    // first use.
    TextGenerator* get_drawGenerator();
    TextGenerator* get_measureGenerator();
    // Generator pixels per unit: 1 without a canvas; the canvas's scale
    // factor for no font or a dynamic one; else the font's own size over
    // the text's (1 when either is not positive).
    float get_generatorPixelsPerUnit();
    // What the generator is asked with for a layout of the given extents.
    TextLayoutSettings GetGenerationSettings(Vector2 extents);
    // The pivot of an alignment: (0, 0) for an unknown one.
    static Vector2 AlignmentPivot(TextAnchor anchor);

    // The font material's texture, else the assigned material's, else the
    // white texture.
    Texture* get_mainTexture();
    // Without a font, the geometry is left as it is.
    void RebuildVertices();
    // The generated vertices in units, snapped at the alignment's reference
    // corner; nothing without a font.
    void FillVertices(VertexList* vertices);

    // The font's glyph texture was rebuilt: a destroyed text leaves the
    // tracker; unless the text itself is generating, the drawing generator
    // forgets its result and the text, when enabled, regenerates at once
    // inside the registry's stages and marks itself dirty outside them.
    void HandleFontTextureRebuilt();

    // Layout sizes (the layout system's size-source face). The desired width
    // is the unwrapped width; the desired height is wrapped at the current
    // rect width.
    void MeasureWidth() {}
    void MeasureHeight() {}
    float get_smallestWidth() const { return 0.0f; }
    float get_desiredWidth();
    float get_stretchWidth() const { return -1.0f; }
    float get_smallestHeight() const { return 0.0f; }
    float get_desiredHeight();
    float get_stretchHeight() const { return -1.0f; }
    int32_t get_sizePriority() const { return 0; }

    void OnEnable();
    void OnDisable();
    // The loaded font settings are put in shape here: the engine calls load
    // callbacks on the component, not on the settings record inside it.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize() { m_FontSettings.OnAfterDeserialize(); }

    // Persisted.
    FontSettings m_FontSettings = FontSettings::Default();
    ScriptString* m_String = nullptr;
    // Set while the text itself generates (its own requests may rebuild the
    // font's texture).
    bool m_SelfGenerating = false;

protected:
    TextGenerator* m_DrawGenerator = nullptr;
    TextGenerator* m_MeasureGenerator = nullptr;
    // Measures the desired width (unwrapped), so that the layout generator
    // keeps the wrapped height's result: one generator for both would lay
    // the text out again on every query, their settings alternating.
    TextGenerator* m_WidthGenerator = nullptr;
    // The desired width and height last measured: a size asked again with
    // the same inputs is the one measured, without building the generation
    // settings and asking a generator (which would lay the same text out
    // with the same settings again, so it would give the same size).
    TextMeasurement m_WidthMeasurement;
    TextMeasurement m_HeightMeasurement;

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kTextOperations;
    static Material* s_DefaultTextMaterial;

    static Material* DefaultTextMaterial(CanvasGraphic* self);
    // The generation settings with the generator pixels per unit given (the
    // callers divide by the same value).
    TextLayoutSettings SettingsAt(Vector2 extents, float pixelsPerUnit);
    // Marks vertices and layout dirty when `changed`.
    void MarkLaidOutIf(bool changed);
};

}  // namespace OrvaneEngine::CanvasUI
