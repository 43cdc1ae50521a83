#pragma once

namespace OrvaneEngine {
class Font;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class Text;

// Per font, the texts drawn with it; when a font's glyph texture is rebuilt,
// each of its texts regenerates its geometry. Subscribed to the fonts'
// texture-rebuilt event exactly while some text is tracked. Main thread only.
class FontRebuildTracker {
public:
    // Nothing for a text without a live font; a text is listed once.
    static void AddText(Text* text);
    // Nothing for a text without a live font or an untracked font.
    static void RemoveText(Text* text);
    // Tells every text of the font, in order; each text listed when the walk
    // starts is told once, also when one leaves the list meanwhile.
    static void HandleFontRebuilt(Font* font);

    // How many texts are tracked for the font; whether the tracker listens.
    static int TrackedCount(Font* font);
    static bool IsSubscribed();
};

}  // namespace OrvaneEngine::CanvasUI
