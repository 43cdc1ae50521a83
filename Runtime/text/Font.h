#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/text/FontFrame.h"

class Material;
class Texture;
class Texture2D;
struct FT_FaceRec_;

// Style bits of a glyph: 1 bold, 2 italic (0 normal, 3 both).
using FontStyle = int32_t;
constexpr FontStyle kFontStyleBold = 1;
constexpr FontStyle kFontStyleItalic = 2;

// One character of a font. index, uv, vert, width and flipped are
// serialized; size, style and the frame stamp belong to dynamic fonts.
struct CharacterInfo {
    static constexpr const char* kTypeName = "CharacterInfo";
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    uint32_t index = 0xFFFFFFFFu;  // code minus the start offset; all bits set: the list position
    Rectf uv{0, 0, 0, 0};          // in the texture, texture coordinates
    Rectf vert{0, 0, 0, 0};        // the quad relative to the pen, pixels at the font size
    float width = 0.0f;            // advance
    bool flipped = false;          // texels stored rotated
    int32_t size = 0;              // 0: the font's own size
    int32_t style = 0;             // FontStyle bits
    int32_t lastUsedFrame = 0;     // font frame counter when last found
};

// A face a font renders from; the cache owns it.
using FontFace = FT_FaceRec_*;

// A face's family name (byte-wise) and style bits; ordered by name, then style.
struct FontFaceKeyView {
    std::string_view name;
    int32_t style = 0;
};
struct FontFaceKey {
    CoreString name;
    int32_t style = 0;
    operator FontFaceKeyView() const { return {std::string_view(name.data(), name.size()), style}; }
};
// Compares keys and views alike, so that lookups copy no name.
struct FontFaceKeyLess {
    using is_transparent = void;
    bool operator()(FontFaceKeyView a, FontFaceKeyView b) const
    {
        const int order = a.name.compare(b.name);
        return order != 0 ? order < 0 : a.style < b.style;
    }
};

// The faces one font has opened, by key; a null face marks a device face
// that could not be opened. Closed with the font.
using FaceCache = std::map<FontFaceKey, FontFace, FontFaceKeyLess>;

// The font asset (ClassID 128, base NamedObject). A bitmap font is a texture
// of pre-rendered characters with one record each; a dynamic font
// (m_ConvertCase -2) keeps a font file in m_FontData and renders its glyphs
// on demand through its faces.
//
// Characters are UTF-16 code units. Queries take a size in pixels (0 or the
// font's own size mean the own size) and FontStyle bits; a bitmap font asked
// for anything else logs an error and answers for its own size.
//
// Serialized after the name, in this order: m_AsciiStartOffset, m_Kerning,
// m_LineSpacing, m_CharacterSpacing, m_CharacterPadding, m_ConvertCase,
// m_DefaultMaterial, m_CharacterRects (empty for a dynamic font), m_Texture,
// m_KerningValues, m_PixelScale, m_FontData, m_FontSize (a float in files),
// m_Ascent, m_DefaultStyle, m_FontNames, m_FallbackFonts,
// m_FontRenderingMode. Main thread only.
class Font : public NamedObject {
public:
    static constexpr const char* kTypeName = "Font";
    static constexpr int32_t kTypeVersion = 4;
    static constexpr int32_t kDynamicConvertCase = -2;

    using KerningEntry = std::pair<std::pair<uint16_t, uint16_t>, float>;

    // Spacing 1, padding 0, size 0, pixel scale 0.1, nothing referenced,
    // every list empty.
    Font(MemoryLabel label, ObjectCreationMode mode);
    // Closes the cached faces.
    ~Font() override;

    // Old assets (negative pixel scale) are converted to the texture's
    // scale, the lookup is rebuilt, and a dynamic font opens its faces.
    void OnAwake(int32_t mode) override;
    // Kerning 1, line spacing 0.1, start offset 0, no case conversion.
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    bool IsDynamic() const { return m_ConvertCase == kDynamicConvertCase; }

    // The record index of a character after the case conversion, as an
    // unsigned value (codes below the start offset wrap).
    uint32_t CharacterToIndex(uint16_t character) const
    {
        int32_t code = character;
        if (m_ConvertCase == 1 || m_ConvertCase == 2)
            code = ConvertCase(code);
        return static_cast<uint32_t>(code - m_AsciiStartOffset);
    }
    // Whether a record exists; a hit stamps its frame with the font frame.
    // One-byte characters at the own size and normal style are one table read.
    bool HasCharacterInTexture(uint16_t character, int32_t size, FontStyle style)
    {
        if (style == 0 && (size == 0 || size == m_FontSize)) {
            const uint32_t index = CharacterToIndex(character);
            if (index < 256) {
                const uint32_t entry = m_FastTable[index];
                if ((entry & kFastEntryHasWidth) == 0)
                    return false;
                m_CharacterRects[entry & ~kFastEntryHasWidth].lastUsedFrame =
                    static_cast<int32_t>(GetFontFrameCounter());
                return true;
            }
            // The own size and normal style past the table: only the sorted
            // list can hold the record.
            return StampSortedRecord(SortedKey(index, 0), 0);
        }
        return HasCharacterInSortedList(character, size, style);
    }
    // Dynamic fonts: any renderable code (32 and above); else the record.
    bool HasCharacter(uint16_t character);
    struct RenderInfo {
        Rectf vert{0, 0, 0, 0};
        Rectf uv{0, 0, 0, 0};
        bool flipped = false;
        float width = 0.0f;  // the advance, as GetCharacterWidth gives it
    };
    // Empty rectangles, false and width 0 for an unknown character.
    RenderInfo GetCharacterRenderInfo(uint16_t character, int32_t size, FontStyle style);
    // The advance times the kerning factor; 0 for an unknown character.
    float GetCharacterWidth(uint16_t character, int32_t size, FontStyle style);
    // size x line spacing / font size, or the line spacing when either is 0.
    float GetLineSpacing(int32_t size) const;
    float GetFontSizeForLineHeight(float height) const;

    // Refills the lookup from the record list (index -1: its position).
    void RebuildCharacterLookup();
    // Appends a record for a character rendered at size and style, stamped
    // with the current frame, and inserts it into the lookup.
    void AddCharacterRecord(uint16_t character, int32_t size, FontStyle style, const Rectf& uv, const Rectf& vert,
                            float advance, bool flipped);

    // ---- The glyph texture (dynamic fonts) ----

    // Puts the characters into the glyph texture at the size (0: the own
    // size) and style. True when every character of code 32 and above can
    // then be found; false when the texture cannot hold them or cannot be
    // set up. Bitmap fonts answer true and change nothing.
    bool RequestCharactersInTexture(const uint16_t* characters, int32_t count, int32_t size, FontStyle style);
    // Forgets every glyph and clears the texture at its current size.
    bool ResetGlyphTexture();
    // Renders one glyph and places it; false when the texture is full.
    bool AddGlyphToTexture(uint16_t character, int32_t size, FontStyle style);
    // Doubles the shorter side (the height of a square texture).
    void GrowGlyphTexture(int32_t largestSize);
    // Tells the script side that glyph texture coordinates are void.
    void NotifyTextureRebuilt();
    uint32_t GetGlyphTextureWidth() const { return m_TexWidth; }
    uint32_t GetGlyphTextureHeight() const { return m_TexHeight; }
    uint32_t GetGlyphCellSize() const { return m_CellSize; }

    // One rendered glyph: a view of FreeType's (or the scratch) bitmap.
    struct GlyphBitmap {
        const uint8_t* buffer = nullptr;  // null: nothing to draw
        int32_t width = 0;
        int32_t height = 0;
        int32_t pitch = 0;
        Rectf vert{0, 0, 0, 0};
        float advance = 0.0f;
    };
    GlyphBitmap RenderGlyphBitmap(uint16_t character, int32_t size, FontStyle style);

    // Opens the faces of m_FontData into the face cache (dynamic fonts).
    void OpenEmbeddedFaces();
    FaceCache& GetFaceCache() { return m_FaceCache; }
    const FaceCache& GetFaceCache() const { return m_FaceCache; }

    int32_t GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int32_t value) { m_AsciiStartOffset = value; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float value) { m_Kerning = value; }
    float GetLineSpacingValue() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }
    int32_t GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int32_t value) { m_CharacterSpacing = value; }
    int32_t GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int32_t value) { m_CharacterPadding = value; }
    int32_t GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int32_t value) { m_ConvertCase = value; }
    Material* GetMaterial() const;
    void SetMaterial(Material* material);
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    std::vector<KerningEntry>& GetKerningValues() { return m_KerningValues; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float value) { m_PixelScale = value; }
    std::vector<char>& GetFontData() { return m_FontData; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t value) { m_FontSize = value; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float value) { m_Ascent = value; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t value) { m_DefaultStyle = value; }
    std::vector<CoreString>& GetFontNames() { return m_FontNames; }
    const std::vector<CoreString>& GetFontNames() const { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    const std::vector<PPtr<Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    int32_t GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int32_t value) { m_FontRenderingMode = value; }

private:
    // Drops the cached layouts, which hold the glyph records as they were,
    // and makes every text mesh again.
    void RefreshTextMeshes();
    // The low byte of a code, case-converted, as a signed byte.
    int32_t ConvertCase(int32_t code) const;
    // HasCharacterInTexture for any size and style.
    bool HasCharacterInSortedList(uint16_t character, int32_t size, FontStyle style);
    // The sorted list's record for the key and style, or null (defined
    // beside the lookups that use it).
    inline CharacterInfo* FindSortedRecord(uint64_t key, FontStyle style);
    // Stamps the sorted list's record for the key and style with the font
    // frame; false when there is none.
    bool StampSortedRecord(uint64_t key, FontStyle style);
    template <class TransferT>
    void TransferLeadingFields(TransferT& transfer);
    template <class TransferT>
    void TransferTrailingFields(TransferT& transfer);
    // From the pixel scale to the end, as the font holds them (written, or
    // declared in the type tree): reading converts the data and the size.
    template <class TransferT>
    void TransferStoredTail(TransferT& transfer);
    // The size and style a query is answered for: size 0 for the own size;
    // a bitmap font logs an override and drops it.
    void NormaliseQuery(int32_t& size, FontStyle& style) const;
    // The record for (index, size, style), or null. With fastTableNeedsWidth
    // a fast-table entry of width 0 counts as absent.
    CharacterInfo* FindRecord(uint32_t index, int32_t size, FontStyle style, bool fastTableNeedsWidth);
    void InsertIntoLookup(uint32_t record);
    void CloseFaces();

    struct GlyphPlacement {
        int32_t x, y, w, h;
    };
    // A placed box by its edges (right and bottom exclusive), as the fit
    // test reads them.
    struct PlacedBox {
        int32_t left, top, right, bottom;
    };
    // A free corner; the candidates are kept sorted by x + y, then x.
    struct Candidate {
        int32_t x, y;
    };
    static bool CandidateBefore(const Candidate& a, const Candidate& b)
    {
        const int32_t sa = a.x + a.y, sb = b.x + b.y;
        return sa != sb ? sa < sb : a.x < b.x;
    }
    Texture2D* ResolveGlyphTexture() const;
    // AddGlyphToTexture with the glyph texture resolved by the caller, once
    // for all the glyphs of a request (null: nothing is written).
    bool AddGlyph(Texture2D* texture, uint16_t character, int32_t size, FontStyle style);
    void ClearPackingCell();
    // Whether the rectangle fits the cell beside the placed boxes; if so,
    // leftStop is the x that sliding it left reaches (at least 1).
    bool RectFitsInCell(const GlyphPlacement& rect, int32_t& leftStop) const;
    // Finds a place for a box of w x h texels in the current or a later cell.
    bool PlaceBox(int32_t w, int32_t h, GlyphPlacement& placed);
    // Adds a candidate unless it is there already; the cursor keeps its candidate.
    void InsertCandidate(Candidate point);
    // Files a placed box under the bands of rows it covers.
    void FileBox(const PlacedBox& box);
    // Lays the bands out for the cell size and files the placed boxes again.
    void LayOutBands();
    // Where sliding a placed rectangle up stops (at least 1).
    int32_t TopStop(const GlyphPlacement& rect) const;
    // Writes a compact block at (x, y), clipped to the texture.
    void WriteGlyphBlock(Texture2D& texture, const uint8_t* block, int32_t x, int32_t y, int32_t w, int32_t h);

    int32_t m_AsciiStartOffset = 0;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_ConvertCase = 0;
    PPtr<Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    std::vector<KerningEntry> m_KerningValues;
    float m_PixelScale = 0.1f;
    std::vector<char> m_FontData;
    int32_t m_FontSize = 0;
    float m_Ascent = 0.0f;
    uint32_t m_DefaultStyle = 0;
    std::vector<CoreString> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int32_t m_FontRenderingMode = 0;

    // The lookup, by position in m_CharacterRects (so that appending keeps
    // it valid). The fast table holds records of index < 256 at the own size
    // and normal style by index (kNoRecord: none), marked when their width is
    // not 0; every other record is in the sorted list, by (index, size) and
    // then style, its keys apart from its records for the search. The keys
    // fall into runs by index / 256 (indices from 65,536 on in one last run):
    // a search covers the run of its index alone.
    static constexpr uint32_t kNoRecord = 0x7FFFFFFFu;
    static constexpr uint32_t kFastEntryHasWidth = 0x80000000u;
    static uint64_t SortedKey(uint32_t index, int32_t size)
    {
        return (static_cast<uint64_t>(index) << 32) | static_cast<uint32_t>(size);
    }
    static constexpr uint32_t kSortedRuns = 257;
    static uint32_t SortedRun(uint32_t index) { return index < 0x10000u ? index >> 8 : kSortedRuns - 1; }
    struct SortedRecord {
        int32_t style;
        uint32_t record;
    };
    uint32_t m_FastTable[256];
    std::vector<uint64_t> m_SortedKeys;
    std::vector<SortedRecord> m_SortedRecords;
    // Where each run of sorted keys starts; the entry past the last run is
    // the key count.
    uint32_t m_SortedRunStart[kSortedRuns + 1] = {};

    FaceCache m_FaceCache;

    uint32_t m_TexWidth = 256;
    uint32_t m_TexHeight = 256;
    uint32_t m_CellSize = 1;
    uint32_t m_CellIndex = 0;
    std::vector<PlacedBox> m_Placed;
    // The placed boxes again, by bands of 2^m_BandShift rows of the cell
    // (a box under every band it covers), so that a rectangle is tested
    // against the boxes of its rows only. Boxes that are empty or not inside
    // the cell are in m_OddBoxes, which every test reads. Laid out for
    // m_BandCellSize.
    std::vector<std::vector<PlacedBox>> m_Bands;
    std::vector<PlacedBox> m_OddBoxes;
    uint32_t m_BandShift = 0;
    uint32_t m_BandCellSize = 0;
    std::vector<Candidate> m_Candidates{{0, 0}};
    // The position in m_Candidates where the next search starts.
    size_t m_Cursor = 0;
    // A wide glyph's rotated block, or a glyph's rows without their padding.
    std::vector<uint8_t> m_GlyphBlock;
    // A reset failed: the texture is set up again before the next request.
    bool m_GlyphTextureStale = false;
};

// Every TextMesh regenerates its mesh after a glyph texture rebuild.
void RefreshAllTextMeshes();

// The default resources' built-in font ("Arial.ttf"), remembered once found;
// null while there are no built-in resources or they hold none.
Font* FindBuiltinFont();

// Register callback: ("Font", 128, base NamedObject).
void DeclareFontClass();
