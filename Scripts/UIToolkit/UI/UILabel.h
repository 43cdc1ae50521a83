#pragma once

#include <cstdint>
#include <unordered_map>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace Pelk {

class UIFont;

// The widget that shows text. Game code sets `text`; the label keeps a
// processed copy (wrapped, possibly shrunk: layoutText), sizes itself by
// its overflow method, and on each fill prints the processed copy through
// PelkText, then adds shadow or outline copies of the printed quads.
//
// The font is a bitmap font (UIFont, the end of its replacement chain is
// printed with) or an engine dynamic font; a label follows its dynamic
// font's glyph texture: labels share one rebuild callback per font
// (fontUsers), and a rebuild re-requests every dynamic-font label's
// characters and rebuilds its geometry.
//
// Processing is lazy and happens once per change: setters flag needsLayout,
// the first query of size, corners, processed text or geometry runs
// Relayout. Without a font nothing is processed or printed. A font,
// material or atlas that is missing or destroyed makes the label print
// nothing; that is logged once per label.
//
// Uses PelkText's shared settings: main thread only.
class UILabel : public PelkWidget {
public:
    using Font = OrvaneEngine::Font;
    using FontStyle = OrvaneEngine::FontStyle;
    using Color32 = OrvaneEngine::Color32;
    using Vector3 = OrvaneEngine::Vector3;

    enum class Effect : int32_t { None = 0, DropShadow = 1, OutlineFour = 2, OutlineEight = 3 };
    enum class Overflow : int32_t { ShrinkContent = 0, ClipContent = 1, GrowBoth = 2, GrowHeight = 3 };
    // On this platform only Always keeps a shrunk dynamic-font label crisp.
    enum class CrispMode : int32_t { Never = 0, PlatformDefault = 1, Always = 2 };

    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Label";
    static constexpr const char* kFontAliasObsolete = "Use UILabel.bitmapFont instead";
    static constexpr const char* kWidthAliasObsolete = "Use 'width' instead";
    static constexpr const char* kHeightAliasObsolete = "Use 'height' instead";
    static constexpr const char* kShrinkAliasObsolete =
        "Use 'overflowMethod == UILabel.Overflow.ShrinkContent' instead";
    // Logged once per label whose font, atlas or material is gone.
    static constexpr const char* kNothingToDrawWith = "Pelk label: its font, atlas or material is missing; nothing drawn";
    // Key codes of the caret keys.
    static constexpr int32_t kKeyUp = 273;
    static constexpr int32_t kKeyDown = 274;
    static constexpr int32_t kKeyHome = 278;
    static constexpr int32_t kKeyEnd = 279;
    // The largest dynamic font size.
    static constexpr int32_t kMaxFontSize = 256;

    // ---- Fields after PelkWidget's, in order ----
    CrispMode crispWhenShrunk = CrispMode::PlatformDefault;
    Font* vectorFont = nullptr;
    UIFont* bitmapFont = nullptr;
    ScriptString* text;
    int32_t fontSize = 16;
    FontStyle fontStyle = FontStyle::Normal;
    PelkText::Alignment alignment = PelkText::Alignment::Automatic;
    bool markupOn = true;
    int32_t lineLimit = 0;
    Effect effect = Effect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 1.0f};
    PelkText::SymbolMode symbolMode = PelkText::SymbolMode::Plain;
    Vector2 effectOffset{1.0f, 1.0f};
    Overflow overflowMethod = Overflow::ShrinkContent;
    Material* material = nullptr;
    bool gradientOn = false;
    Color gradientTop{1.0f, 1.0f, 1.0f, 1.0f};
    Color gradientBottom{0.7f, 0.7f, 0.7f, 1.0f};
    int32_t spacingX = 0;
    int32_t spacingY = 0;
    bool fractionalSpacing = false;
    float fractionalSpacingX = 0.0f;
    float fractionalSpacingY = 0.0f;
    bool legacyShrinkToFit = false;
    int32_t legacyMaxLineWidth = 0;
    int32_t legacyMaxLineHeight = 0;
    float legacyLineWidth = 0.0f;
    bool legacyMultiline = true;
    Font* trackedFont = nullptr;
    float density = 1.0f;
    bool needsLayout = true;
    ScriptString* layoutText = nullptr;
    bool premultiplyColors = false;
    Vector2 measuredSize;
    float shrinkScale = 1.0f;
    int32_t layoutFontSize = 0;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
    // Whether kNothingToDrawWith was logged for this label.
    bool reportedNothingToDraw = false;

    // Enabled labels.
    static BufferList<UILabel*>* liveLabels;
    // Labels per dynamic font; one rebuild callback per font in the map.
    static std::unordered_map<Font*, int32_t> fontUsers;
    static BufferList<Vector3>* hitVerts;
    static BufferList<int32_t>* hitIndices;

    UILabel();

    // ---- Derived properties ----
    // fontSize with a dynamic font, else the bitmap font's defaultSize, else 16.
    int32_t get_baseFontSize();
    float get_effectiveSpacingX() { return fractionalSpacing ? fractionalSpacingX : static_cast<float>(spacingX); }
    float get_effectiveSpacingY() { return fractionalSpacing ? fractionalSpacingY : static_cast<float>(spacingY); }
    bool get_staysCrisp();
    bool get_hasFont();
    // Own dynamic font, else the bitmap font's, else null.
    Font* get_vectorFont();
    void set_vectorFont(Font* value);
    UIFont* get_bitmapFont() { return bitmapFont; }
    void set_bitmapFont(UIFont* value);
    // bitmapFont when set, else the dynamic font; setting takes a UIFont or a Font.
    ScriptObject* get_anyFont();
    void set_anyFont(ScriptObject* value);

    // ---- Settings ----
    ScriptString* get_text() { return text; }
    void set_text(ScriptString* value);
    int32_t get_fontSize() { return fontSize; }
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle() { return fontStyle; }
    void set_fontStyle(FontStyle value);
    PelkText::Alignment get_alignment() { return alignment; }
    void set_alignment(PelkText::Alignment value);
    bool get_markupOn() { return markupOn; }
    void set_markupOn(bool value);
    PelkText::SymbolMode get_symbolMode() { return symbolMode; }
    void set_symbolMode(PelkText::SymbolMode value);
    Overflow get_overflowMethod() { return overflowMethod; }
    void set_overflowMethod(Overflow value);
    bool get_fractionalSpacing() { return fractionalSpacing; }
    void set_fractionalSpacing(bool value);
    bool get_manyLines() { return lineLimit != 1; }
    void set_manyLines(bool value);
    Effect get_effect() { return effect; }
    void set_effect(Effect value);
    Vector2 get_effectOffset() { return effectOffset; }
    void set_effectOffset(Vector2 value);
    int32_t get_lineLimit() { return lineLimit; }
    void set_lineLimit(int32_t value);
    Color get_effectColor() { return effectColor; }
    void set_effectColor(Color value);
    bool get_gradientOn() { return gradientOn; }
    void set_gradientOn(bool value);
    Color get_gradientTop() { return gradientTop; }
    void set_gradientTop(Color value);
    Color get_gradientBottom() { return gradientBottom; }
    void set_gradientBottom(Color value);
    int32_t get_spacingX() { return spacingX; }
    void set_spacingX(int32_t value);
    int32_t get_spacingY() { return spacingY; }
    void set_spacingY(int32_t value);
    float get_fractionalSpacingX() { return fractionalSpacingX; }
    void set_fractionalSpacingX(float value);
    float get_fractionalSpacingY() { return fractionalSpacingY; }
    void set_fractionalSpacingY(float value);

    // ---- Obsolete aliases ----
    UIFont* get_legacyFontAlias() { return bitmapFont; }
    void set_legacyFontAlias(UIFont* value) { set_bitmapFont(value); }
    int32_t get_legacyWidthAlias() { return width; }
    void set_legacyWidthAlias(int32_t value) { set_width(value); }
    int32_t get_legacyHeightAlias() { return height; }
    void set_legacyHeightAlias(int32_t value) { set_height(value); }
    bool get_legacyShrinkAlias() { return overflowMethod == Overflow::ShrinkContent; }
    void set_legacyShrinkAlias(bool value);

    // ---- Processing ----
    // The processed text, processing first when the size changed or it is stale.
    ScriptString* get_layoutText();
    // The printed size of the processed text, processing first when stale.
    Vector2 get_measuredSize();
    void RelayoutIfFont();
    void Relayout(bool legacyMode, bool full);
    // Copies the label's settings into PelkText's.
    void ApplyToPrinter();
    // Sizes the widget to its printed text.
    void FitToText();
    bool WrapWithLabel(ScriptString* value, ScriptString*& finalText, int32_t regionHeight = 1000000);
    int32_t FitTailStart(ScriptString* value);

    // ---- Hit tests and caret ----
    int32_t GetCharacterAtPosition(Vector3 worldPosition, bool precise);
    int32_t GetCharacterAtPosition(Vector2 localPosition, bool precise);
    int32_t CharacterIndexAt(Vector3 worldPosition) { return GetCharacterAtPosition(worldPosition, false); }
    int32_t CharacterIndexAt(Vector2 localPosition) { return GetCharacterAtPosition(localPosition, false); }
    // Caret navigation: up, down, home and end; other keys keep currentIndex.
    int32_t MoveCaret(int32_t currentIndex, int32_t key);
    ScriptString* WordAt(Vector3 worldPosition);
    ScriptString* WordAt(Vector2 localPosition);
    ScriptString* WordAround(int32_t index);
    ScriptString* LinkAt(Vector3 worldPosition);
    ScriptString* LinkAt(Vector2 localPosition);
    ScriptString* LinkAround(int32_t index);
    void BuildCaretOverlay(int32_t start, int32_t end, WidgetGeometry* caret, WidgetGeometry* highlight,
                           Color caretColor, Color highlightColor);

    // ---- Event targets ----
    void ShowNotifyingProgress();
    void ShowNotifyingPercent();
    void ShowNotifyingSelection();

    // Called by the engine once a dynamic font's glyph texture was rebuilt.
    static void OnFontTextureRebuilt();

    // ---- Widget overrides ----
    bool IsAnchoredX();
    bool IsAnchoredY();
    Material* get_material();
    void set_material(Material* value);
    Points* GetLocalCorners();
    Points* GetWorldCorners();
    Vector4 GetDrawingRect();
    Vector3 GetLocalSize();
    Points* GetSidePoints(Transform* relativeTo);
    void Initialize();
    void OnDisable();
    void AfterStart();
    void AdoptLegacyScale();
    void ApplyAnchors();
    void MarkChanged();
    void SnapToPixels();
    void FillGeometry(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors);

private:
    // Sets `changed` and `needsLayout` (the M setters).
    void FlagLayout();
    void TrackFont(Font* font);
    void RelayoutWhenStale();
    // Relayout's tries from layoutFontSize down, and the growth after a fit.
    void ShrinkToFit(bool legacyMode, bool dynamic, float regionX, float regionY);
    void GrowToMeasured(float regionX, float regionY);
    // The root's pixel-size factor; 1 without a root.
    float RootPixelDensity();
    static void ClearPrinterFonts();
    // The printer's box and wrap sizes from the widget and its draw region.
    void ApplyPrinterBox();
    // `alignment`, Automatic resolved from the pivot.
    PelkText::Alignment PrintedAlignment();
    // The widget colour at its effective alpha, premultiplied and linearised
    // as the shader and colour space need.
    Color PrintedTint();
    // Caret stops (or glyph boxes when precise) of the text into hitVerts and
    // hitIndices, moved to the pivot; false when none were made.
    bool BuildHitGeometry(ScriptString* printed, bool precise);
    void ClearHitGeometry();
    // Whether the fonts the label prints with are present (a bitmap font's
    // chain, its atlas, a dynamic font); logs kNothingToDrawWith the first
    // time they are not.
    bool FontsAlive();
    // Logs kNothingToDrawWith once per label; false.
    bool ReportNothingToDraw();
    // Whether the bitmap font prints with a packed-font (premultiplying) shader.
    bool UsesPackedShader();
    bool UsesPremultipliedShader();
    // FontsAlive, and a custom material or a bitmap font's material present.
    bool CanDraw();
    float PrinterFontScale();
    Vector2 OffsetToPivot(BufferList<Vector3>* positions, int32_t start);
    void AddEffectCopy(BufferList<Vector3>* positions, BufferList<Vector2>* texCoords, BufferList<Color32>* colors,
                       int32_t start, int32_t end, float x, float y);
    Vector2 ToLocal(Vector3 worldPosition);
};

}  // namespace Pelk
