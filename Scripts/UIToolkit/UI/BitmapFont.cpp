/*
 * Keeps a font's glyph list and finds glyphs by code through a hash index built beside it. A
 * lookup builds the index when it has no entries, probes for the code and, on request, appends and
 * indexes a new glyph after a miss. The list is the stored data; the two slot arrays and the entry
 * count are derived from it. Replacing or clearing the list through the methods here drops the
 * index, but an index that has entries is not rebuilt for glyphs added to the list directly.
 */
#include "Scripts/UIToolkit/UI/BitmapFont.h"

#include <algorithm>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

namespace {

// Must be a power of two: FindSlot masks the hash with the slot count minus one, and doubling from
// here keeps that mask valid.
constexpr int32_t kFirstSlots = 64;

// Unsigned arithmetic lets the product wrap. The multiplier is odd, so 64 consecutive codes start
// in 64 different slots of a 64-slot table.
uint32_t HashOf(int32_t code) { return static_cast<uint32_t>(code) * 0x9E3779B1u; }

}  // namespace

BitmapFont::BitmapFont() : glyphs(NewScriptObject<GlyphList>()) {}

BitmapFont* BitmapFont::New()
{
    auto* font = NewScriptObject<BitmapFont>();
    ScriptRuntime::Get().RunDefaultConstructor(font);
    return font;
}

bool BitmapFont::get_hasGlyphs() { return glyphs != nullptr && glyphs->get_Count() != 0; }

int32_t BitmapFont::get_glyphCount() { return get_isValid() ? glyphs->get_Count() : 0; }

BitmapFont::GlyphList* BitmapFont::get_glyphs()
{
    if (glyphs == nullptr)
        glyphs = NewScriptObject<GlyphList>();
    return glyphs;
}

void BitmapFont::set_glyphs(GlyphList* value)
{
    glyphs = value;
    ForgetIndex();
}

BitmapGlyph* BitmapFont::LookupGlyph(int32_t index, bool createIfMissing)
{
    if (indexCount == 0)
        BuildIndex();
    // Still zero when the list held nothing to index; the slot arrays may then be null, so
    // FindSlot must not run.
    if (indexCount != 0)
        if (BitmapGlyph* glyph = (*indexGlyphs)[static_cast<uintptr_t>(FindSlot(index))])
            return glyph;
    if (!createIfMissing)
        return nullptr;
    BitmapGlyph* glyph = BitmapGlyph::New();
    glyph->code = index;
    get_glyphs()->Add(glyph);
    // Indexing the one new glyph keeps the index complete without a rebuild.
    IndexGlyph(glyph);
    return glyph;
}

void BitmapFont::Clear()
{
    ForgetIndex();
    if (glyphs != nullptr)
    {
        // Emptied in place: the list and its storage stay, and the raised version marks the change
        // as the list's own edits would.
        glyphs->_size = 0;
        ++glyphs->_version;
    }
}

void BitmapFont::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!get_isValid())
        return;
    // Empty entries are skipped. Codes do not change here, so the index stays valid.
    for (int32_t i = 0, n = glyphs->get_Count(); i < n; ++i)
        if (BitmapGlyph* glyph = (*glyphs)[i])
            glyph->Trim(xMin, yMin, xMax, yMax);
}

void BitmapFont::ForgetIndex()
{
    // Clearing the glyphs is enough: FindSlot tests the glyph before the code, so old codes in
    // empty slots are not read.
    if (indexGlyphs != nullptr)
        std::fill_n(indexGlyphs->Elements(), indexGlyphs->Count(), nullptr);
    indexCount = 0;
}

void BitmapFont::BuildIndex()
{
    ForgetIndex();
    if (glyphs == nullptr)
        return;
    for (int32_t i = 0, n = glyphs->get_Count(); i < n; ++i)
        if (BitmapGlyph* glyph = (*glyphs)[i])
            IndexGlyph(glyph);
}

// Slots are at most half full, so a search always meets an empty slot.
void BitmapFont::IndexGlyph(BitmapGlyph* glyph)
{
    const int32_t slots = indexGlyphs == nullptr ? 0 : indexGlyphs->Count();
    // With 64 slots the 32nd entry still fits (32 * 2 = 64); the 33rd gives 66 and doubles the
    // table to 128.
    if ((indexCount + 1) * 2 > slots)
    {
        Array<BitmapGlyph*>* oldGlyphs = indexGlyphs;
        const int32_t grown = std::max(kFirstSlots, slots * 2);
        indexCodes = Array<int32_t>::New(grown);
        indexGlyphs = Array<BitmapGlyph*>::New(grown);
        indexCount = 0;
        // The count restarts at 0 because each reinsertion counts again. The doubled table has
        // room for them all, so these nested calls do not grow it further.
        for (int32_t i = 0; i < slots; ++i)
            if (BitmapGlyph* kept = (*oldGlyphs)[static_cast<uintptr_t>(i)])
                IndexGlyph(kept);
    }
    const auto slot = static_cast<uintptr_t>(FindSlot(glyph->code));
    // A glyph whose code is already indexed takes over the slot, and the count stays as it was.
    if ((*indexGlyphs)[slot] == nullptr)
        ++indexCount;
    (*indexCodes)[slot] = glyph->code;
    (*indexGlyphs)[slot] = glyph;
}

// The slot holding the code, or the empty slot where it would go.
int32_t BitmapFont::FindSlot(int32_t code) const
{
    const uint32_t mask = static_cast<uint32_t>(indexGlyphs->Count() - 1);
    uint32_t slot = HashOf(code) & mask;
    // Linear probing: the mask wraps the search from the last slot to slot 0.
    while ((*indexGlyphs)[slot] != nullptr && (*indexCodes)[slot] != code)
        slot = (slot + 1) & mask;
    return static_cast<int32_t>(slot);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::BitmapFont, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(nominalSize), FIELD(baseOffset), FIELD(imageWidth), FIELD(imageHeight), FIELD(spriteName),
                    FIELD(glyphs), PRIVATE_FIELD(indexCodes, System::NonSerializedAttribute),
                    PRIVATE_FIELD(indexGlyphs, System::NonSerializedAttribute),
                    PRIVATE_FIELD(indexCount, System::NonSerializedAttribute), METHOD(get_hasGlyphs),
                    METHOD(get_isValid), METHOD(get_glyphCount),
                    METHOD_SIG(LookupGlyph, Pelk::BitmapGlyph*(int32_t, bool)),
                    METHOD_SIG(LookupGlyph, Pelk::BitmapGlyph*(int32_t)), METHOD(Clear), METHOD(Trim),
                    METHOD(get_nominalSize), METHOD(set_nominalSize), METHOD(get_baseOffset), METHOD(set_baseOffset),
                    METHOD(get_imageWidth), METHOD(set_imageWidth), METHOD(get_imageHeight),
                    METHOD(set_imageHeight), METHOD(get_spriteName), METHOD(set_spriteName), METHOD(get_glyphs),
                    METHOD(set_glyphs));
