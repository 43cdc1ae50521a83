/*
 * Saves, loads and looks up a font's glyph records. The records live in m_CharacterRects;
 * m_FastTable finds those with an index below 256 at size 0 and style 0, and the parallel
 * m_SortedKeys and m_SortedRecords find the others, both by position in that list. TransferRead
 * fills the records but no lookup, so OnAwake has to follow it before characters can be found.
 * Queries by character, size and style pass through NormaliseQuery first, which makes them match
 * the form in which AddCharacterRecord stores its keys.
 */
#include "Runtime/text/Font.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/FontFaces.h"
#include "Runtime/text/FontFrame.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture.h"

namespace {

// Fields from m_Texture to m_FallbackFonts are flagged in the type tree.
constexpr int32_t kFontLateFieldFlags = kMetaHideInDisplay;

// The integer font size of a file's float; NaN and values no int holds
// cannot be converted and read as 0.
int32_t FontSizeFromFile(float value)
{
    // The test is negated because every comparison with NaN is false, so NaN takes this branch
    // too. The upper bound is 2^31 and excluded, as a float cannot hold 2147483647 exactly.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) {
        ErrorString("Font size in the file is out of range; it is read as 0.");
        return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

template <class TransferT>
void CharacterInfo::Transfer(TransferT& transfer)
{
    // Only the type tree carries a version; the binary transfers write and read the same fields
    // without one.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    // The flag before this leaves the position unaligned, so padding is needed for the next array
    // element to start on a 4-byte boundary.
    transfer.AlignTo4();
}

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Entries are positions in m_CharacterRects, so a zeroed table would claim that each index is
    // answered by record 0.
    std::fill(std::begin(m_FastTable), std::end(m_FastTable), kNoRecord);
}

Font::~Font()
{
    // Open faces point into m_FontData. The destructor body runs before members are destroyed, so
    // the bytes still exist here.
    CloseFaces();
}

ClassID Font::GetClassID() const
{
    return ClassIDs::Font;
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

Material* Font::GetMaterial() const { return m_DefaultMaterial.Resolve(); }
void Font::SetMaterial(Material* material) { m_DefaultMaterial = PPtr<Material>(material); }
Texture* Font::GetTexture() const { return m_Texture.Resolve(); }
void Font::SetTexture(Texture* texture) { m_Texture = PPtr<Texture>(texture); }

// ---- Serialization ----

template <class TransferT>
void Font::TransferLeadingFields(TransferT& transfer)
{
    // Reading, writing and the type tree share this sequence. The binary data follows the call
    // order, so moving a line changes the file layout for all three.
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
}

template <class TransferT>
void Font::TransferTrailingFields(TransferT& transfer)
{
    transfer.Transfer(m_Ascent, "m_Ascent", kFontLateFieldFlags);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kFontLateFieldFlags);
    transfer.Transfer(m_FontNames, "m_FontNames", kFontLateFieldFlags);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kFontLateFieldFlags);
    transfer.AlignTo4();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

// Serves writing and the type tree. TransferRead spells out the same sequence itself, because it
// has to close the faces before the font data and convert the size after reading it; a change here
// must be repeated there.
template <class TransferT>
void Font::TransferStoredTail(TransferT& transfer)
{
    transfer.Transfer(m_PixelScale, "m_PixelScale", kFontLateFieldFlags);
    transfer.AlignTo4();
    transfer.Transfer(m_FontData, "m_FontData", kFontLateFieldFlags);
    transfer.AlignTo4();
    // The size is an integer in memory but a float in the file, so a copy is transferred.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kFontLateFieldFlags);
    TransferTrailingFields(transfer);
}

void Font::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferLeadingFields(transfer);
    // A dynamic font's glyph records are not saved. The empty list still has to be written, since
    // the reader expects a list at this place.
    if (IsDynamic()) {
        std::vector<CharacterInfo> none;
        transfer.Transfer(none, "m_CharacterRects");
    } else {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    transfer.Transfer(m_Texture, "m_Texture", kFontLateFieldFlags);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kFontLateFieldFlags);
    TransferStoredTail(transfer);
}

void Font::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferLeadingFields(transfer);
    transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    // The list is read even when it is dropped, to move the transfer on to m_Texture.
    if (IsDynamic())
        m_CharacterRects.clear();
    transfer.Transfer(m_Texture, "m_Texture", kFontLateFieldFlags);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kFontLateFieldFlags);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kFontLateFieldFlags);
    transfer.AlignTo4();
    // Open faces point into the font data: they are closed before it changes.
    CloseFaces();
    transfer.Transfer(m_FontData, "m_FontData", kFontLateFieldFlags);
    transfer.AlignTo4();
    float fontSize = 0.0f;
    transfer.Transfer(fontSize, "m_FontSize", kFontLateFieldFlags);
    m_FontSize = FontSizeFromFile(fontSize);
    TransferTrailingFields(transfer);
}

// Visits just the fields that refer to other objects. A new object reference in Font has to be
// added here as well as to the transfers.
void Font::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_Texture, "m_Texture", kFontLateFieldFlags);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kFontLateFieldFlags);
}

void Font::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kTypeVersion);
    NamedObject::TransferTypeTree(transfer);
    TransferLeadingFields(transfer);
    transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", kFontLateFieldFlags);

    // A map of ((UInt16, UInt16), float), held as a list in file order.
    transfer.OpenNode("m_KerningValues", "map", &m_KerningValues, kFontLateFieldFlags);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "pair", nullptr, 0);
    transfer.OpenNode("first", "pair", nullptr, 0);
    // The leaf sizes are bytes: 2 and 2 for the character pair, then 4 for its float value.
    transfer.DeclareLeaf("first", "UInt16", nullptr, 0, 2);
    transfer.DeclareLeaf("second", "UInt16", nullptr, 0, 2);
    transfer.CloseNode();
    transfer.DeclareLeaf("second", "float", nullptr, 0, 4);
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();

    TransferStoredTail(transfer);
}

// ---- Character lookup ----

int32_t Font::ConvertCase(int32_t code) const
{
    // Only the low byte takes part, and only ASCII letters change: in mode 2, 'A' (65) becomes 97.
    // The signed cast at the end makes bytes from 128 up negative, so 0xE9 returns as -23.
    uint8_t byte = static_cast<uint8_t>(code & 0xFF);
    if (m_ConvertCase == 2 && byte >= 'A' && byte <= 'Z')
        byte = static_cast<uint8_t>(byte - 'A' + 'a');
    else if (m_ConvertCase == 1 && byte >= 'a' && byte <= 'z')
        byte = static_cast<uint8_t>(byte - 'a' + 'A');
    return static_cast<int8_t>(byte);
}

void Font::NormaliseQuery(int32_t& size, FontStyle& style) const
{
    // Size 0 stands for the font's own size. In a font of size 16, a query for 16 becomes 0, which
    // also lets a static font accept its own size without the error below.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0)) {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

// Expects a size and style already normalised. The pointer leads into m_CharacterRects and is good
// only until that vector grows or is cleared. With fastTableNeedsWidth, a fast-table record of
// zero width counts as absent.
CharacterInfo* Font::FindRecord(uint32_t index, int32_t size, FontStyle style, bool fastTableNeedsWidth)
{
    if (index < 256 && size == 0 && style == 0) {
        // The fast table answers these keys; the sorted list never holds them.
        const uint32_t entry = m_FastTable[index];
        if (entry == kNoRecord || (fastTableNeedsWidth && (entry & kFastEntryHasWidth) == 0))
            return nullptr;
        return &m_CharacterRects[entry & ~kFastEntryHasWidth];
    }
    return FindSortedRecord(SortedKey(index, size), style);
}

// Both lookups' search, inlined into each: a sorted-list hit makes no call.
inline CharacterInfo* Font::FindSortedRecord(uint64_t key, FontStyle style)
{
    const uint64_t* const keys = m_SortedKeys.data();
    const uint32_t run = SortedRun(static_cast<uint32_t>(key >> 32));
    // The entry after a run's start is its end, so the search stays within one run. Records that
    // differ only in style share a key, hence the walk over equal keys.
    const uint64_t* const end = keys + m_SortedRunStart[run + 1];
    for (const uint64_t* at = std::lower_bound(keys + m_SortedRunStart[run], end, key); at != end && *at == key;
         ++at) {
        const SortedRecord& entry = m_SortedRecords[static_cast<size_t>(at - keys)];
        if (entry.style == style)
            return &m_CharacterRects[entry.record];
    }
    return nullptr;
}

// Takes a finished key and skips both NormaliseQuery and the fast table, so it suits only keys
// that InsertIntoLookup would place in the sorted list.
bool Font::StampSortedRecord(uint64_t key, FontStyle style)
{
    CharacterInfo* record = FindSortedRecord(key, style);
    if (record == nullptr)
        return false;
    record->lastUsedFrame = static_cast<int32_t>(GetFontFrameCounter());
    return true;
}

bool Font::HasCharacterInSortedList(uint16_t character, int32_t size, FontStyle style)
{
    NormaliseQuery(size, style);
    // This also consults the fast table when size and style are 0. A hit is stamped with the
    // current frame, unlike in the width and render info queries.
    CharacterInfo* record = FindRecord(CharacterToIndex(character), size, style, true);
    if (record == nullptr)
        return false;
    record->lastUsedFrame = static_cast<int32_t>(GetFontFrameCounter());
    return true;
}

bool Font::HasCharacter(uint16_t character)
{
    // A dynamic font claims every code from 32 up without looking for a glyph.
    if (IsDynamic())
        return character >= 32;
    return HasCharacterInTexture(character, 0, 0);
}

Font::RenderInfo Font::GetCharacterRenderInfo(uint16_t character, int32_t size, FontStyle style)
{
    NormaliseQuery(size, style);
    RenderInfo info;
    // A character without a record yields a default RenderInfo and no error.
    if (const CharacterInfo* record = FindRecord(CharacterToIndex(character), size, style, false)) {
        info.vert = record->vert;
        info.uv = record->uv;
        info.flipped = record->flipped;
        info.width = record->width * m_Kerning;
    }
    return info;
}

float Font::GetCharacterWidth(uint16_t character, int32_t size, FontStyle style)
{
    NormaliseQuery(size, style);
    const CharacterInfo* record = FindRecord(CharacterToIndex(character), size, style, false);
    return record != nullptr ? record->width * m_Kerning : 0.0f;
}

float Font::GetLineSpacing(int32_t size) const
{
    // Scales linearly from the font's own size: with m_FontSize 16 and m_LineSpacing 20, size 32
    // gives 40. If either size is 0, the stored spacing is returned unscaled.
    if (size != 0 && m_FontSize != 0)
        return static_cast<float>(size) * m_LineSpacing / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

float Font::GetFontSizeForLineHeight(float height) const
{
    // The inverse of GetLineSpacing: with those same numbers, a height of 40 gives size 32.
    return static_cast<float>(m_FontSize) * height / m_LineSpacing;
}

void Font::InsertIntoLookup(uint32_t record)
{
    const CharacterInfo& info = m_CharacterRects[record];
    if (info.index < 256 && info.size == 0 && info.style == 0) {
        // The width flag shares the entry with the position, so FindRecord must mask it off. A
        // later record with the same index replaces the earlier one here.
        m_FastTable[info.index] = record | (info.width != 0.0f ? kFastEntryHasWidth : 0u);
        return;
    }
    const uint64_t key = SortedKey(info.index, info.size);
    const uint32_t run = SortedRun(info.index);
    auto at = std::lower_bound(m_SortedKeys.begin() + m_SortedRunStart[run],
                               m_SortedKeys.begin() + m_SortedRunStart[run + 1], key);
    for (; at != m_SortedKeys.end() && *at == key; ++at) {
        const int32_t style = m_SortedRecords[static_cast<size_t>(at - m_SortedKeys.begin())].style;
        if (style == info.style)
            return;  // a key is held once: the present record stays
        if (style > info.style)
            break;
    }
    // The insert below invalidates the iterator, so the position is taken first. Both arrays must
    // grow at the same place, as they are matched by position.
    const auto position = at - m_SortedKeys.begin();
    m_SortedKeys.insert(at, key);
    m_SortedRecords.insert(m_SortedRecords.begin() + position, SortedRecord{info.style, record});
    // Every run after this one now begins one place later; the last entry, at kSortedRuns, is the
    // end of the final run.
    for (uint32_t later = run + 1; later <= kSortedRuns; ++later)
        ++m_SortedRunStart[later];
}

void Font::RebuildCharacterLookup()
{
    std::fill(std::begin(m_FastTable), std::end(m_FastTable), kNoRecord);
    m_SortedKeys.clear();
    m_SortedRecords.clear();
    std::fill(std::begin(m_SortedRunStart), std::end(m_SortedRunStart), 0u);
    for (size_t position = 0; position < m_CharacterRects.size(); ++position) {
        CharacterInfo& info = m_CharacterRects[position];
        // A record without an index takes its place in the list: the third record gets index 2.
        if (info.index == 0xFFFFFFFFu)
            info.index = static_cast<uint32_t>(position);
        InsertIntoLookup(static_cast<uint32_t>(position));
    }
}

void Font::AddCharacterRecord(uint16_t character, int32_t size, FontStyle style, const Rectf& uv, const Rectf& vert,
                              float advance, bool flipped)
{
    CharacterInfo info;
    // With an offset of 32, 'A' (65) gets index 33. A character below the offset wraps to a huge
    // unsigned index and so goes to the sorted list.
    info.index = static_cast<uint32_t>(static_cast<int32_t>(character) - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    info.flipped = flipped;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = static_cast<int32_t>(GetFontFrameCounter());
    // Growing may move the records, which invalidates pointers to them; the lookups hold positions
    // and stay correct.
    m_CharacterRects.push_back(info);
    InsertIntoLookup(static_cast<uint32_t>(m_CharacterRects.size() - 1));
}

// ---- Awake ----

void Font::OnAwake(int32_t mode)
{
    NamedObject::OnAwake(mode);
    // A negative m_PixelScale marks data not yet converted. With -256 and a texture 512 wide,
    // scale is 0.5: a width of 10 becomes 20 and vert measures 2 by -2. The positive result stored
    // keeps a second awake from converting again.
    if (m_PixelScale < 0.0f) {
        Texture* texture = m_Texture.Resolve();
        if (texture == nullptr)
            if (Material* material = m_DefaultMaterial.Resolve())
                texture = material->GetTextureProperty(ShaderPropertyID::FromName("_MainTex"));
        float scale = 1.0f;
        if (texture != nullptr && texture->GetDataWidth() != 0)
            scale = -m_PixelScale / static_cast<float>(texture->GetDataWidth());
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects) {
            info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    RebuildCharacterLookup();
    if (IsDynamic()) {
        if (m_FontNames.empty()) {
            ErrorString("Font does not contain font names!");
            m_FontNames.emplace_back("Arial");
        }
        OpenEmbeddedFaces();
        ResetGlyphTexture();
        // With bit 0 of mode set, a dynamic font announces its reset texture instead of refreshing
        // text directly, and a static font does neither.
        if ((mode & 1) != 0)
            NotifyTextureRebuilt();
        else
            RefreshTextMeshes();
    } else if ((mode & 1) == 0) {
        RefreshTextMeshes();
    }
}

void Font::RefreshTextMeshes()
{
    // Cached layouts hold the glyph records of the font as it was.
    TextMeshCache::Clear();
    RefreshAllTextMeshes();
}

Font* FindBuiltinFont()
{
    static PPtr<Font> remembered;
    // The remembered reference is resolved on each call, so a font that no longer resolves is
    // fetched again. A failed fetch is not remembered, and callers must accept null.
    if (Font* font = remembered.Resolve())
        return font;
    if (!HasBuiltinResources())
        return nullptr;
    auto* font = static_cast<Font*>(BuiltinResourcesInstance().Get(ClassIDs::Font, "Arial.ttf"));
    if (font != nullptr)
        remembered = PPtr<Font>(font);
    return font;
}

void DeclareFontClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Font, ClassIDs::NamedObject, "Font", sizeof(Font), &ProduceObject<Font>, false);
}
