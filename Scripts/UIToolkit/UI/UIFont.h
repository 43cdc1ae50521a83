#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/FontStyle.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/BitmapSymbol.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace Pelk {

// The toolkit's font asset, referenced by labels. One of three kinds: a
// bitmap font with its own material and glyph table, a bitmap font whose
// image is a sprite of an atlas, or a wrapper of an engine dynamic font with
// a default size and style. It also holds the symbols (atlas images drawn in
// place of character sequences) and answers which material, texture and
// texture rectangle text is drawn with.
//
// A font may forward everything to a replacement font: the operations
// marked (chain) answer from the last font of the replacement chain; a font
// with a replacement keeps no material, glyph table or dynamic font of its
// own. A replacement whose chain leads back to the font is refused with an
// error, and every walk of the chain is bounded: a loop met in stored data
// is reported once, and the font then answers for itself. Main thread only.
class UIFont : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/UI/Pelk Font";
    // Found in the shader names of premultiplied textures (labels test the
    // same text) and of fonts packing glyph sets into colour channels.
    static constexpr const char* kPremultipliedMarker = PelkAtlas::kPremultipliedMarker;
    static constexpr const char* kPackedMarker = "Packed";
    static constexpr const char* kPremultipliedAliasObsolete = "Use UIFont.premultipliedAlphaShader instead";
    static constexpr const char* kSizeAliasObsolete = "Use UIFont.defaultSize instead";
    // The longest replacement chain walked.
    static constexpr int32_t kMaxChainLength = 64;

    using SymbolList = System::Collections::Generic::List<BitmapSymbol*>;

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Material* material = nullptr;
    OrvaneEngine::Rect imageRect{0.0f, 0.0f, 1.0f, 1.0f};
    BitmapFont* glyphTable = nullptr;
    PelkAtlas* atlas = nullptr;
    UIFont* replacement = nullptr;
    SymbolList* symbols = nullptr;
    OrvaneEngine::Font* dynamicFont = nullptr;
    int32_t dynamicFontSize = 16;
    OrvaneEngine::FontStyle dynamicFontStyle = OrvaneEngine::FontStyle::Normal;
    // Cache: the resolved atlas sprite of the font image.
    PelkSpriteData* sprite = nullptr;
    // -1 not yet tested, 0 no, 1 yes.
    int32_t premultipliedCache = -1;
    int32_t packedCache = -1;
    // A loop in the replacement chain has been reported.
    bool chainLoopReported = false;

    UIFont();

    // ---- Glyph table and image (chain) ----
    BitmapFont* get_glyphTable();
    void set_glyphTable(BitmapFont* value);
    // The table's image size; 1 without a table.
    int32_t get_imageWidth();
    void set_imageWidth(int32_t value);
    int32_t get_imageHeight();
    void set_imageHeight(int32_t value);
    bool get_hasSymbols();
    SymbolList* get_symbols();
    PelkAtlas* get_atlas();
    void set_atlas(PelkAtlas* value);

    // ---- Material and shader (chain) ----
    OrvaneEngine::Material* get_material();
    void set_material(OrvaneEngine::Material* value);
    bool get_premultipliedAlphaShader();
    // Obsolete (kPremultipliedAliasObsolete): premultipliedAlphaShader.
    bool get_legacyPremultipliedAlias() { return get_premultipliedAlphaShader(); }
    bool get_usesPackedShader();
    // The material's main texture when it is a 2D texture, else none.
    OrvaneEngine::Texture2D* get_texture();
    // The stored rectangle with an atlas and a resolved sprite, else the
    // whole texture.
    OrvaneEngine::Rect get_imageRect();
    void set_imageRect(OrvaneEngine::Rect value);
    ScriptString* get_spriteName();
    void set_spriteName(ScriptString* value);

    // ---- Kind and size ----
    // This font's own dynamic font or valid glyph table (no chain walk).
    bool get_isUsable();
    int32_t get_defaultSize();
    void set_defaultSize(int32_t value);
    // Obsolete (kSizeAliasObsolete): defaultSize.
    int32_t get_legacySizeAlias() { return get_defaultSize(); }
    void set_legacySizeAlias(int32_t value) { set_defaultSize(value); }
    PelkSpriteData* get_sprite();
    bool get_isDynamic();
    OrvaneEngine::Font* get_dynamicFont();
    void set_dynamicFont(OrvaneEngine::Font* value);
    OrvaneEngine::FontStyle get_dynamicFontStyle();
    void set_dynamicFontStyle(OrvaneEngine::FontStyle value);
    OrvaneEngine::Texture* get_dynamicFontTexture();

    // ---- Replacement ----
    UIFont* get_replacement() { return replacement; }
    // Itself means none. A replacement that replaces this font drops that
    // link first; one whose chain reaches this font further on is refused
    // with an error.
    void set_replacement(UIFont* value);
    // The font is this one or on the replacement chain; false for none.
    bool References(UIFont* font);
    // Both present and: both dynamic with the same first font name, or the
    // same font, or either on the other's chain.
    static bool AreRelated(UIFont* a, UIFont* b);
    // The last font of the replacement chain (this one without a
    // replacement, or when the chain loops).
    UIFont* ChainEnd();

    // ---- Changes and the atlas sprite ----
    // The replacement first; the cached sprite dropped; every enabled
    // label of a related font rebuilt; every symbol marked changed.
    void MarkAsChanged();
    // The image rectangle from the sprite grown by its trims; the glyphs
    // trimmed to the sprite when it has trims.
    void UpdateImageRect();
    // Clips the glyph table to the atlas sprite's own rectangle.
    void Trim();

    // ---- Symbols ----
    // This font's own first symbol of that sequence; with createIfMissing a
    // new one is appended when there is none.
    BitmapSymbol* FindSymbol(ScriptString* sequence, bool createIfMissing);
    // The first symbol in list order whose sequence starts text at offset
    // (within textLength) and that validates against the chain's atlas.
    BitmapSymbol* SymbolAt(ScriptString* text, int32_t offset, int32_t textLength);
    void AddSymbol(ScriptString* sequence, ScriptString* spriteName);
    void RemoveSymbol(ScriptString* sequence);
    void RenameSymbol(ScriptString* before, ScriptString* after);
    // The name is the font's sprite or any symbol's sprite; false when empty.
    bool UsesSprite(ScriptString* name);

private:
    void ReportChainLoop();
    void MarkAsChangedHere(int32_t depth);
    void RefreshLabels();
    void MarkSymbolsChanged();
    SymbolList* SymbolsHere();
    bool ShaderNameHas(const char* marker);
};

}  // namespace Pelk
