/*
 * Serves a font's glyph table, image, material, sizes and symbols, either from its own fields or
 * from another font it has been redirected to. The accessors for atlas, material, glyph table,
 * sizes and dynamic font resolve ChainEnd() first and then work on that font's fields, so several
 * fonts can share one set of data. The atlas sprite and two answers about the shader are worked
 * out on demand and kept, with -1 meaning not yet known. MarkAsChanged walks the replacement
 * chain, drops the kept sprite, makes related labels take their font afresh and marks the symbols.
 * Setters must store the new value before calling it, because labels may read the font while they
 * refresh.
 */
#include "Scripts/UIToolkit/UI/UIFont.h"

#include <string>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkReplacementChain.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace Pelk {

using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::Rect;
using OrvaneEngine::Texture;

namespace {

// Goes by the engine's own conversion to bool rather than a comparison with nullptr, so the engine
// decides whether an object counts as there.
bool Present(Object* object) { return Object::op_Implicit(object); }

bool IsEmpty(const ScriptString* s) { return s == nullptr || s->Length() == 0; }


int32_t Rounded(float value) { return OrvaneEngine::Mathf::RoundAsInt(value); }

// The first name of the engine font; none without one.
ScriptString* FirstFontName(OrvaneEngine::Font* font)
{
    // The font is not checked here: AreRelated calls this only after get_isDynamic has found one.
    Array<ScriptString*>* names = font->get_fontNames();
    return names != nullptr && names->Count() > 0 ? (*names)[0] : nullptr;
}

}  // namespace

// A new font starts with an empty table and list, but set_replacement can take the table away
// again, so readers still check it for null.
UIFont::UIFont() : glyphTable(BitmapFont::New()), symbols(NewScriptObject<SymbolList>()) {}

// ---- Replacement chain ----

UIFont* UIFont::ChainEnd()
{
    // Callers dereference the result without a check, so this must give a font even when the chain
    // is broken or loops.
    return PelkReplacementChain::EndOrOwner(this, &UIFont::replacement, kMaxChainLength, chainLoopReported, "Pelk font", "font");
}

void UIFont::ReportChainLoop() { PelkReplacementChain::ReportLoop(this, chainLoopReported, "Pelk font", "font"); }

void UIFont::set_replacement(UIFont* value)
{
    // A refused link leaves the font exactly as it was: nothing is cleared and nobody is told.
    if (!PelkReplacementChain::TakesLink(this, value, &UIFont::replacement, &UIFont::set_replacement, kMaxChainLength,
                                         "Pelk font"))
        return;
    // The old chain has to hear of the change while it is still linked, since MarkAsChanged walks
    // through replacement. Going from A->B to A->C, this call marks B and A, and the one at the
    // end marks C and A.
    if (Present(replacement))
        MarkAsChanged();
    replacement = value;
    // A redirected font gives up its own data, since the accessors now answer from the chain's
    // end. Setting the replacement back to null does not restore it: the table, material and
    // dynamic font must be assigned again.
    if (value != nullptr)
    {
        premultipliedCache = -1;
        material = nullptr;
        glyphTable = nullptr;
        dynamicFont = nullptr;
    }
    MarkAsChanged();
}

bool UIFont::References(UIFont* font)
{
    return Present(font) && PelkReplacementChain::Holds(this, font, &UIFont::replacement, kMaxChainLength);
}

// Fonts are related when they are the same, when one's chain holds the other, or when both are
// dynamic and their engine fonts share a first name. An absent font is related to nothing, not
// even to another absent one.
bool UIFont::AreRelated(UIFont* a, UIFont* b)
{
    if (!Present(a) || !Present(b))
        return false;
    if (a->get_isDynamic() && b->get_isDynamic())
    {
        ScriptString* first = FirstFontName(a->get_dynamicFont());
        // Without the null check, two engine fonts that both lack a name could match on that
        // alone.
        if (first != nullptr && PelkTools::SameText(first, FirstFontName(b->get_dynamicFont())))
            return true;
    }
    return a == b || a->References(b) || b->References(a);
}

// ---- Glyph table and image ----

BitmapFont* UIFont::get_glyphTable() { return ChainEnd()->glyphTable; }

void UIFont::set_glyphTable(BitmapFont* value) { ChainEnd()->glyphTable = value; }

// Reads 1, not 0, when there is no table; the setter then drops the value silently.
int32_t UIFont::get_imageWidth()
{
    BitmapFont* table = get_glyphTable();
    return table != nullptr ? table->imageWidth : 1;
}

void UIFont::set_imageWidth(int32_t value)
{
    if (BitmapFont* table = get_glyphTable())
        table->imageWidth = value;
}

int32_t UIFont::get_imageHeight()
{
    BitmapFont* table = get_glyphTable();
    return table != nullptr ? table->imageHeight : 1;
}

void UIFont::set_imageHeight(int32_t value)
{
    if (BitmapFont* table = get_glyphTable())
        table->imageHeight = value;
}

// Makes the list again if it is missing, so callers can use the result unchecked. It stays on this
// font; get_symbols is the variant that goes to the chain's end.
UIFont::SymbolList* UIFont::SymbolsHere()
{
    if (symbols == nullptr)
        symbols = NewScriptObject<SymbolList>();
    return symbols;
}

UIFont::SymbolList* UIFont::get_symbols() { return ChainEnd()->SymbolsHere(); }

bool UIFont::get_hasSymbols() { return get_symbols()->get_Count() != 0; }

PelkAtlas* UIFont::get_atlas() { return ChainEnd()->atlas; }

void UIFont::set_atlas(PelkAtlas* value)
{
    UIFont* font = ChainEnd();
    if (value == font->atlas)
        return;
    // Both shader answers were found for the old atlas or material, so they are forgotten and
    // worked out at the next request.
    font->premultipliedCache = -1;
    font->packedCache = -1;
    font->atlas = value;
    if (Present(value))
    {
        // The kept sprite belongs to the old atlas and would be returned as it is, so it is
        // cleared first. get_sprite is then called for its side effects: it looks the name up in
        // the new atlas, sets imageRect and trims the glyphs.
        font->material = value->get_atlasMaterial();
        font->sprite = nullptr;
        font->get_sprite();
    }
    font->MarkAsChanged();
}

// ---- Material and shader ----

Material* UIFont::get_material()
{
    // The order of preference is the atlas's material, then the font's own, then the one that
    // comes with the dynamic font.
    UIFont* font = ChainEnd();
    if (Present(font->atlas))
        return font->atlas->get_atlasMaterial();
    if (Present(font->material))
    {
        if (Present(font->dynamicFont))
        {
            // A custom material must draw from the dynamic font's current glyph texture, so the
            // texture is copied over at every read. This getter therefore changes the material it
            // returns.
            Material* dynamicMaterial = font->dynamicFont->get_material();
            if (Present(dynamicMaterial) && dynamicMaterial != font->material)
                font->material->set_mainTex(dynamicMaterial->get_mainTex());
        }
        return font->material;
    }
    return Present(font->dynamicFont) ? font->dynamicFont->get_material() : nullptr;
}

void UIFont::set_material(Material* value)
{
    UIFont* font = ChainEnd();
    if (value == font->material)
        return;
    font->premultipliedCache = -1;
    font->packedCache = -1;
    font->material = value;
    font->MarkAsChanged();
}

bool UIFont::ShaderNameHas(const char* marker)
{
    Material* m = get_material();
    if (!Present(m))
        return false;
    OrvaneEngine::Shader* shader = m->get_shader();
    // A plain, case-sensitive search within the shader's name; without a material or shader the
    // answer is false.
    return Present(shader) && ScriptString::ToUtf8(shader->get_name()).find(marker) != std::string::npos;
}

bool UIFont::get_premultipliedAlphaShader()
{
    UIFont* font = ChainEnd();
    // The atlas answers for itself, so the kept value matters only to fonts without one.
    if (Present(font->atlas))
        return font->atlas->get_usesPremultiply();
    if (font->premultipliedCache == -1)
        font->premultipliedCache = font->ShaderNameHas(kPremultipliedMarker) ? 1 : 0;
    return font->premultipliedCache == 1;
}

bool UIFont::get_usesPackedShader()
{
    UIFont* font = ChainEnd();
    if (Present(font->atlas))
        return false;
    if (font->packedCache == -1)
        font->packedCache = font->ShaderNameHas(kPackedMarker) ? 1 : 0;
    return font->packedCache == 1;
}

OrvaneEngine::Texture2D* UIFont::get_texture()
{
    Material* m = get_material();
    if (!Present(m))
        return nullptr;
    // A main texture of another type than Texture2D is reported as no texture.
    auto* texture = ScriptCasts::TestCast<OrvaneEngine::Texture2D>(m->get_mainTex());
    return Present(texture) ? texture : nullptr;
}

Rect UIFont::get_imageRect()
{
    UIFont* font = ChainEnd();
    // get_sprite has to run before imageRect is read, because finding the sprite is what fills the
    // rect in. Without an atlas sprite the font covers the whole texture.
    if (Present(font->atlas) && font->get_sprite() != nullptr)
        return font->imageRect;
    return Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

void UIFont::set_imageRect(Rect value)
{
    UIFont* font = ChainEnd();
    // With a sprite the rect is derived from the atlas, so a value set by hand is ignored.
    if (font->get_sprite() != nullptr)
        return;
    if (font->imageRect == value)
        return;
    font->imageRect = value;
    font->MarkAsChanged();
}

ScriptString* UIFont::get_spriteName()
{
    BitmapFont* table = get_glyphTable();
    return table != nullptr ? table->spriteName : nullptr;
}

void UIFont::set_spriteName(ScriptString* value)
{
    BitmapFont* table = get_glyphTable();
    if (table == nullptr || PelkTools::SameText(table->spriteName, value))
        return;
    // The table may belong to the chain's end, while the change is marked from this font. The walk
    // down the chain reaches the end and drops its kept sprite, so the new name is looked up next
    // time.
    table->spriteName = value;
    MarkAsChanged();
}

// ---- Kind and size ----

bool UIFont::get_isUsable() { return Present(dynamicFont) || (glyphTable != nullptr && glyphTable->get_isValid()); }

int32_t UIFont::get_defaultSize()
{
    UIFont* font = ChainEnd();
    if (Present(font->dynamicFont) || font->glyphTable == nullptr)
        return font->dynamicFontSize;
    return font->glyphTable->nominalSize;
}

// Affects the dynamic size only: a bitmap font whose table says 16 still reads 16 after 20 is set
// here.
void UIFont::set_defaultSize(int32_t value) { ChainEnd()->dynamicFontSize = value; }

PelkSpriteData* UIFont::get_sprite()
{
    UIFont* font = ChainEnd();
    if (font->sprite == nullptr && Present(font->atlas) && font->glyphTable != nullptr &&
        !IsEmpty(font->glyphTable->spriteName))
    {
        // The table's sprite name is tried first, then the font object's own name.
        PelkSpriteData* found = font->atlas->FindRecord(font->glyphTable->spriteName);
        if (found == nullptr)
            found = font->atlas->FindRecord(font->get_name());
        // Clearing the name stops later calls from repeating a search that failed. The name must
        // be set again before another lookup happens.
        if (found == nullptr)
            font->glyphTable->spriteName = nullptr;
        // Stored before UpdateImageRect, which reads this field and does nothing while it is null.
        font->sprite = found;
        if (found != nullptr)
            font->UpdateImageRect();
        font->MarkSymbolsChanged();
    }
    return font->sprite;
}

bool UIFont::get_isDynamic() { return Present(ChainEnd()->dynamicFont); }

OrvaneEngine::Font* UIFont::get_dynamicFont() { return ChainEnd()->dynamicFont; }

void UIFont::set_dynamicFont(OrvaneEngine::Font* value)
{
    UIFont* font = ChainEnd();
    if (value == font->dynamicFont)
        return;
    // A material set for the previous dynamic font is dropped with it. If there was no dynamic
    // font before, the current material stays.
    if (Present(font->dynamicFont))
        font->set_material(nullptr);
    font->dynamicFont = value;
    font->MarkAsChanged();
}

OrvaneEngine::FontStyle UIFont::get_dynamicFontStyle() { return ChainEnd()->dynamicFontStyle; }

void UIFont::set_dynamicFontStyle(OrvaneEngine::FontStyle value)
{
    UIFont* font = ChainEnd();
    if (value == font->dynamicFontStyle)
        return;
    font->dynamicFontStyle = value;
    font->MarkAsChanged();
}

Texture* UIFont::get_dynamicFontTexture()
{
    OrvaneEngine::Font* dynamic = get_dynamicFont();
    if (!Present(dynamic))
        return nullptr;
    // Taken from the engine font's own material, so a custom material on this font plays no part.
    Material* m = dynamic->get_material();
    return Present(m) ? m->get_mainTex() : nullptr;
}

// ---- Changes and the atlas sprite ----

void UIFont::MarkAsChanged() { MarkAsChangedHere(0); }

void UIFont::MarkAsChangedHere(int32_t depth)
{
    // The far end of the chain is handled first, then the fonts back to this one. depth counts the
    // links followed, so a loop ends at kMaxChainLength, is reported, and the fonts visited still
    // do their own part on the way back.
    if (Present(replacement))
    {
        if (depth < kMaxChainLength)
            replacement->MarkAsChangedHere(depth + 1);
        else
            ReportChainLoop();
    }
    // Dropped before the labels refresh, so a label that asks for the sprite while rebuilding gets
    // a new lookup.
    sprite = nullptr;
    RefreshLabels();
    MarkSymbolsChanged();
}

// Every enabled label on an active object whose font is related to this one
// is given its font afresh (none and back): it leaves its panel and rebuilds.
void UIFont::RefreshLabels()
{
    Array<UILabel*>* labels = PelkTools::FindAllOfType<UILabel>();
    if (labels == nullptr)
        return;
    for (int32_t i = 0, n = labels->Count(); i < n; ++i)
    {
        UILabel* label = (*labels)[static_cast<uintptr_t>(i)];
        if (!Present(label) || !label->get_enabled() || !label->get_gameObject()->get_activeInHierarchy())
            continue;
        // Kept in a local because the label's font is about to be set to null. The label gets back
        // its own font, which may be a different one from this.
        UIFont* used = label->get_bitmapFont();
        if (!AreRelated(used, this))
            continue;
        label->set_bitmapFont(nullptr);
        label->set_bitmapFont(used);
    }
}

void UIFont::MarkSymbolsChanged()
{
    // Marks this font's own list; MarkAsChangedHere visits the other fonts of the chain, which
    // mark theirs.
    SymbolList* list = SymbolsHere();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
        if (BitmapSymbol* symbol = (*list)[i])
            symbol->MarkAsChanged();
}

void UIFont::UpdateImageRect()
{
    UIFont* font = ChainEnd();
    if (!Present(font->atlas) || font->sprite == nullptr)
        return;
    Texture* texture = font->atlas->get_texture();
    if (!Present(texture))
        return;
    const PelkSpriteData* s = font->sprite;
    // The sprite's rect grown by its trims, so imageRect covers the untrimmed image. With x 10,
    // width 20, trimLeft 2 and trimRight 3, it starts at 8 and is 25 wide.
    const Rect padded(static_cast<float>(s->x - s->trimLeft), static_cast<float>(s->y - s->trimTop),
                      static_cast<float>(s->width + s->trimLeft + s->trimRight),
                      static_cast<float>(s->height + s->trimTop + s->trimBottom));
    font->imageRect = PelkMathUtil::PixelsToTexCoords(padded, texture->get_width(), texture->get_height());
    if (s->get_hasTrim())
        font->Trim();
}

void UIFont::Trim()
{
    UIFont* font = ChainEnd();
    if (!Present(font->atlas) || font->sprite == nullptr || font->glyphTable == nullptr)
        return;
    Texture* texture = font->atlas->get_texture();
    if (!Present(texture))
        return;
    // Works back from imageRect, so UpdateImageRect must have set it for this sprite first.
    const Rect padded =
        PelkMathUtil::TexCoordsToPixels(font->imageRect, texture->get_width(), texture->get_height(), true);
    const PelkSpriteData* s = font->sprite;
    const float left = padded.get_left(), top = padded.get_top();
    // The table gets the sprite's edges relative to the padded image. With x 10, width 20 and a
    // padded left of 8, these are 2 and 22. Rounding removes the small errors left by the trip
    // through texture coordinates.
    font->glyphTable->Trim(Rounded(static_cast<float>(s->x) - left), Rounded(static_cast<float>(s->y) - top),
                           Rounded(static_cast<float>(s->x + s->width) - left),
                           Rounded(static_cast<float>(s->y + s->height) - top));
}

// ---- Symbols ----

BitmapSymbol* UIFont::FindSymbol(ScriptString* sequence, bool createIfMissing)
{
    SymbolList* list = SymbolsHere();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        BitmapSymbol* symbol = (*list)[i];
        if (symbol != nullptr && PelkTools::SameText(symbol->sequence, sequence))
            return symbol;
    }
    if (!createIfMissing)
        return nullptr;
    // The new symbol has no sprite name yet and no change is marked; AddSymbol does both.
    BitmapSymbol* symbol = BitmapSymbol::New();
    symbol->sequence = sequence;
    list->Add(symbol);
    return symbol;
}

BitmapSymbol* UIFont::SymbolAt(ScriptString* text, int32_t offset, int32_t textLength)
{
    SymbolList* list = get_symbols();
    // A negative offset must be refused here, as it would turn into a huge one in the cast to
    // size_t below.
    if (text == nullptr || list->get_Count() == 0 || offset < 0)
        return nullptr;
    // Never past the text, whatever length the caller gives.
    const int32_t end = textLength < text->Length() ? textLength : text->Length();
    // With 10 characters, a textLength of 50 and offset 7, end is 10 and n is 3. An offset at or
    // past the end makes n zero or negative, so the length test skips every symbol before substr
    // could throw.
    const int32_t n = end - offset;
    const std::u16string_view view = text->View();
    PelkAtlas* chainAtlas = get_atlas();
    for (int32_t i = 0, count = list->get_Count(); i < count; ++i)
    {
        BitmapSymbol* symbol = (*list)[i];
        if (symbol == nullptr || symbol->sequence == nullptr)
            continue;
        const int32_t length = symbol->get_length();
        // An empty sequence would otherwise match at every position.
        if (length == 0 || length > n)
            continue;
        if (view.substr(static_cast<size_t>(offset), static_cast<size_t>(length)) != symbol->sequence->View())
            continue;
        // The first usable match in list order wins, not the longest: with ":)" listed before
        // ":))", the text ":))" gives ":)". A match that does not validate against the atlas is
        // passed over and the search goes on.
        if (symbol->Validate(chainAtlas))
            return symbol;
    }
    return nullptr;
}

void UIFont::AddSymbol(ScriptString* sequence, ScriptString* spriteName)
{
    // Adding a sequence that exists just changes its sprite, so no second entry appears. The
    // result needs no null check because a missing symbol is created.
    FindSymbol(sequence, true)->spriteName = spriteName;
    MarkAsChanged();
}

void UIFont::RemoveSymbol(ScriptString* sequence)
{
    BitmapSymbol* symbol = FindSymbol(sequence, false);
    if (symbol == nullptr)
        return;
    SymbolList* list = get_symbols();
    int32_t kept = 0;
    // Closes the gap in place and keeps the order, which SymbolAt depends on: A, B, C without B
    // becomes A, C.
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
        if ((*list)[i] != symbol)
            (*list)[kept++] = (*list)[i];
    // Clears the leftover slots so that the list's storage does not hold on to old entries. This
    // must come before _size is lowered, since get_Count still has to give the old count.
    for (int32_t i = kept; i < list->get_Count(); ++i)
        (*list)[i] = nullptr;
    list->_size = kept;
    // The list is edited directly, so its version is raised by hand for enumerators to notice the
    // change.
    ++list->_version;
    MarkAsChanged();
}

void UIFont::RenameSymbol(ScriptString* before, ScriptString* after)
{
    BitmapSymbol* symbol = FindSymbol(before, false);
    if (symbol == nullptr)
        return;
    // The symbol keeps its place in the list, and so its rank in SymbolAt's search.
    symbol->sequence = after;
    MarkAsChanged();
}

bool UIFont::UsesSprite(ScriptString* name)
{
    // Tested first, because an empty name could otherwise match a font or symbol that has no
    // sprite name.
    if (IsEmpty(name))
        return false;
    if (PelkTools::SameText(name, get_spriteName()))
        return true;
    SymbolList* list = get_symbols();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        BitmapSymbol* symbol = (*list)[i];
        if (symbol != nullptr && PelkTools::SameText(name, symbol->spriteName))
            return true;
    }
    return false;
}

}  // namespace Pelk

// The kept sprite, the shader answers and the loop flag are registered as not serialized, so they
// are not saved with the font and are worked out anew.
ORVANE_SCRIPT_CLASS(Pelk::UIFont, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::UIFont::kComponentMenu), FIELD(material),
                    FIELD(imageRect), FIELD(glyphTable), FIELD(atlas), FIELD(replacement), FIELD(symbols),
                    FIELD(dynamicFont), FIELD(dynamicFontSize), FIELD(dynamicFontStyle),
                    PRIVATE_FIELD(sprite, System::NonSerializedAttribute),
                    PRIVATE_FIELD(premultipliedCache, System::NonSerializedAttribute),
                    PRIVATE_FIELD(packedCache, System::NonSerializedAttribute),
                    PRIVATE_FIELD(chainLoopReported, System::NonSerializedAttribute), METHOD(get_glyphTable),
                    METHOD(set_glyphTable), METHOD(get_imageWidth), METHOD(set_imageWidth), METHOD(get_imageHeight),
                    METHOD(set_imageHeight), METHOD(get_hasSymbols), METHOD(get_symbols), METHOD(get_atlas),
                    METHOD(set_atlas), METHOD(get_material), METHOD(set_material),
                    METHOD(get_premultipliedAlphaShader), METHOD(get_legacyPremultipliedAlias),
                    METHOD(get_usesPackedShader), METHOD(get_texture), METHOD(get_imageRect), METHOD(set_imageRect),
                    METHOD(get_spriteName), METHOD(set_spriteName), METHOD(get_isUsable), METHOD(get_defaultSize),
                    METHOD(set_defaultSize), METHOD(get_legacySizeAlias), METHOD(set_legacySizeAlias),
                    METHOD(get_sprite), METHOD(get_isDynamic), METHOD(get_dynamicFont), METHOD(set_dynamicFont),
                    METHOD(get_dynamicFontStyle), METHOD(set_dynamicFontStyle), METHOD(get_dynamicFontTexture),
                    METHOD(get_replacement), METHOD(set_replacement), METHOD(References), METHOD(AreRelated),
                    METHOD(MarkAsChanged), METHOD(UpdateImageRect), METHOD(Trim), METHOD(FindSymbol),
                    METHOD(SymbolAt), METHOD(AddSymbol), METHOD(RemoveSymbol), METHOD(RenameSymbol),
                    METHOD(UsesSprite));
