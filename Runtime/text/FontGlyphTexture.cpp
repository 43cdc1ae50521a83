// The glyph texture of dynamic fonts: rendering glyphs through FreeType,
// packing their boxes into square cells of the texture, resetting and
// growing the texture when it is full, and telling text users afterwards.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/FontFaces.h"
#include "Runtime/text/FontFrame.h"
#include "Runtime/text/TextMesh.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

constexpr const char* kTextureTooLarge =
    "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
    "Try using less text or a smaller font size.";
constexpr uint32_t kGlyphTextureCap = 4096;
// A clear of up to this many bytes uses a stack buffer: 32 x 32 texels (1024 bytes) stay on the
// stack, 64 x 64 (4096) go to the heap.
constexpr size_t kStackZeroBlock = 1984;

// Rebuild notifications go out from the outermost request only.
int s_FontRebuildDepth = 0;

// Codes below 32 are control characters: requests skip them, so they take no room and get no
// record.
bool IsRenderableCharacter(uint32_t code)
{
    return code >= 32;
}

// Rounds up and leaves exact powers alone: 160 gives 256, 256 stays 256, 0 stays 0.
uint32_t NextPowerOfTwo(uint32_t value)
{
    if (value == 0)
        return 0;
    uint32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// The largest side allowed: a device limit of 16384 gives 4096, one of 2048 gives 2048. An unset
// or negative device limit gives 0, so a texture of any size counts as too large.
uint32_t GlyphTextureLimit()
{
    const int32_t device = GetGraphicsCaps().maxTextureSize;
    return std::min<uint32_t>(device > 0 ? static_cast<uint32_t>(device) : 0, kGlyphTextureCap);
}

// RenderGlyphBitmap reads the render mode back out of these flags, so mode 2 decides both the
// hinting and the one-bit rendering.
FT_Int32 FontRenderingModeToLoadFlags(int32_t mode)
{
    switch (mode) {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

}  // namespace

void RefreshAllTextMeshes()
{
    LabeledArray<Object*> meshes{LabelAllocator<Object*>(MemoryLabel::TempAlloc)};
    Object::FindObjectsOfClass(ClassIDs::TextMesh, &meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

Texture2D* Font::ResolveGlyphTexture() const
{
    return dynamic_cast<Texture2D*>(m_Texture.Resolve());
}

// ---- Packing ----

void Font::ClearPackingCell()
{
    // Leaves m_CellIndex alone: PlaceBox steps to the next cell before calling this, and
    // ResetGlyphTexture sets it to 0 afterwards. The cell's corner is the only starting candidate.
    m_Placed.clear();
    for (std::vector<PlacedBox>& band : m_Bands)
        band.clear();
    m_OddBoxes.clear();
    m_Candidates.assign(1, Candidate{0, 0});
    m_Cursor = 0;
}

void Font::FileBox(const PlacedBox& box)
{
    const auto cell = static_cast<int32_t>(m_BandCellSize);
    // Boxes that are empty or reach outside the cell's rows have no valid band range. They go to a
    // separate list that each search also looks through.
    if (box.left >= box.right || box.top >= box.bottom || box.top < 0 || box.bottom > cell) {
        m_OddBoxes.push_back(box);
        return;
    }
    // The bottom is exclusive, hence the - 1. With 16-row bands a box over rows 10 to 39 (top 10,
    // bottom 40) is filed under bands 0, 1 and 2.
    const auto last = static_cast<uint32_t>(box.bottom - 1) >> m_BandShift;
    for (uint32_t band = static_cast<uint32_t>(box.top) >> m_BandShift; band <= last; ++band)
        m_Bands[band].push_back(box);
}

void Font::LayOutBands()
{
    // About sixteen bands a cell.
    uint32_t shift = 0;
    while ((m_CellSize >> shift) > 16)
        ++shift;
    m_BandShift = shift;
    m_BandCellSize = m_CellSize;
    // A cell of 256 has shift 4 and (255 >> 4) + 1 = 16 bands; one of 100 has shift 3 and 13
    // bands, the last one partly used. The max keeps one band for a cell size of 0.
    m_Bands.resize(((std::max(m_CellSize, 1u) - 1) >> shift) + 1);
    for (std::vector<PlacedBox>& band : m_Bands)
        band.clear();
    m_OddBoxes.clear();
    for (const PlacedBox& box : m_Placed)
        FileBox(box);
}

// Writes leftStop only when the rectangle fits, so PlaceBox can pass the same variable for each
// candidate and end up with the stop of the one it found.
bool Font::RectFitsInCell(const GlyphPlacement& rect, int32_t& leftStop) const
{
    const auto cell = static_cast<int64_t>(m_CellSize);
    if (rect.x < 0 || rect.y < 0 || rect.x + static_cast<int64_t>(rect.w) > cell ||
        rect.y + static_cast<int64_t>(rect.h) > cell)
        return false;
    // Overlap: each box starts before the other ends on both axes. The
    // latest boxes, at the front of the filling, block most often: they are
    // looked at first. The same walk finds the nearest box to the left in
    // the rectangle's rows, where sliding it left would stop.
    const int32_t right = rect.x + rect.w;
    const int32_t bottom = rect.y + rect.h;
    int32_t stop = 1;
    // True when a box overlaps. Edges that touch do not count: a box ending at column 20 leaves
    // room for a rectangle starting at 20. Boxes on the left in shared rows raise the stop: with
    // ends at 20 and 35 and the rectangle at 50, it becomes 35.
    const auto blocks = [&](const std::vector<PlacedBox>& boxes) {
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
            if (!(rect.y < box->bottom && box->top < bottom))
                continue;
            if (rect.x < box->right && box->left < right)
                return true;
            if (box->right <= rect.x)
                stop = std::max(stop, box->right);
        }
        return false;
    };
    // With a height of 0 the last row, bottom - 1, would lie above the first, and at y 0 it would
    // be negative, so no band range can be made.
    if (rect.w <= 0 || rect.h <= 0) {
        // An empty rectangle may meet a box in no shared row.
        if (blocks(m_Placed))
            return false;
    } else {
        // A box sharing a row with the rectangle is under that row's band.
        const auto last = static_cast<uint32_t>(bottom - 1) >> m_BandShift;
        // A box filed under several of these bands is tested more than once, which changes
        // nothing: the overlap answer and the maximum stay the same.
        for (uint32_t band = static_cast<uint32_t>(rect.y) >> m_BandShift; band <= last; ++band)
            if (blocks(m_Bands[band]))
                return false;
        if (blocks(m_OddBoxes))
            return false;
    }
    leftStop = stop;
    return true;
}

// The row to which the rectangle can move up: the lowest bottom edge among the boxes above it that
// share a column, or 1 when there is none. It reads rect.x, so PlaceBox must slide left before
// calling it.
int32_t Font::TopStop(const GlyphPlacement& rect) const
{
    int32_t stop = 1;
    const auto above = [&](const std::vector<PlacedBox>& boxes) {
        for (const PlacedBox& other : boxes)
            if (other.left < rect.x + rect.w && rect.x < other.right && other.bottom <= rect.y)
                stop = std::max(stop, other.bottom);
    };
    above(m_OddBoxes);
    // The bands from the rectangle's top towards row 0. A box filed under
    // band k and none after it ends by the first row of band k + 1: once the
    // stop is there, band k and the ones before it cannot move it.
    const auto bandRows = static_cast<int64_t>(1) << m_BandShift;
    // With the top at row 40 and 16-row bands the walk starts at (40 - 1) / 16 = band 2, where a
    // box ending at 40 has its last row. If a box there ends at 33, the walk stops before band 1,
    // whose remaining boxes end by row 32.
    auto band = std::min<int64_t>(static_cast<int64_t>(m_Bands.size()) - 1, (static_cast<int64_t>(rect.y) - 1) / bandRows);
    for (; band >= 0 && stop < (band + 1) * bandRows; --band)
        above(m_Bands[static_cast<size_t>(band)]);
    return stop;
}

// Keeps the list sorted by CandidateBefore and free of duplicates, which the binary search relies
// on.
void Font::InsertCandidate(Candidate point)
{
    const auto at = std::lower_bound(m_Candidates.begin(), m_Candidates.end(), point, CandidateBefore);
    if (at != m_Candidates.end() && at->x == point.x && at->y == point.y)
        return;
    const auto position = static_cast<size_t>(at - m_Candidates.begin());
    m_Candidates.insert(at, point);
    // An insertion at or before the cursor shifts the candidate it stands on, so it moves along:
    // with the cursor at 3, a point inserted at 3 puts it at 4, on the same candidate as before.
    if (position <= m_Cursor)
        ++m_Cursor;
}

// Finds room for a w x h box and returns its place relative to the current cell, so the caller
// must add the cell's origin from m_CellIndex. False means that the last cell is full too; earlier
// cells are not tried again until the texture is reset.
bool Font::PlaceBox(int32_t w, int32_t h, GlyphPlacement& placed)
{
    for (;;) {
        // Growth and resets change only m_CellSize; the bands are brought in line here, before the
        // first search that needs them.
        if (m_BandCellSize != m_CellSize)
            LayOutBands();
        // From the cursor to the end, then from the first candidate up to
        // where the walk began: the ones past it were just found not to fit.
        const size_t start = m_Cursor;
        const size_t none = m_Candidates.size();
        size_t found = none;
        int32_t leftStop = 1;
        for (size_t i = start; i < none && found == none; ++i)
            if (RectFitsInCell({m_Candidates[i].x, m_Candidates[i].y, w, h}, leftStop))
                found = i;
        for (size_t i = 0; i < start && found == none; ++i)
            if (RectFitsInCell({m_Candidates[i].x, m_Candidates[i].y, w, h}, leftStop))
                found = i;
        if (found == none) {
            // A 512 x 256 texture with cells of 256 has two. A box larger than a cell fails in
            // each remaining one and so ends here with false instead of looping forever.
            const uint32_t cells = (m_TexHeight / m_CellSize) * (m_TexWidth / m_CellSize);
            if (m_CellIndex + 1 >= cells)
                return false;
            ++m_CellIndex;
            ClearPackingCell();
            continue;
        }
        // Slide towards the cell's corner, never onto its first row or
        // column: left up to the nearest box in the way, then up the same.
        GlyphPlacement rect{m_Candidates[found].x, m_Candidates[found].y, w, h};
        // No second overlap test is needed: the stop is the nearest edge in the way, so the strip
        // crossed is free. A box at column 0 or 1 stays where it is.
        if (rect.x > 1)
            rect.x = leftStop;
        if (rect.y > 1)
            rect.y = TopStop(rect);
        m_Placed.push_back({rect.x, rect.y, rect.x + w, rect.y + h});
        FileBox(m_Placed.back());
        m_Candidates.erase(m_Candidates.begin() + static_cast<std::ptrdiff_t>(found));
        m_Cursor = found;
        // The new corners come from the place after sliding: a 10 x 20 box at (0, 0) leaves (10,
        // 0) and (0, 20) as candidates.
        InsertCandidate({rect.x + w, rect.y});
        InsertCandidate({rect.x, rect.y + h});
        placed = rect;
        return true;
    }
}

// ---- Texture updates ----

void Font::WriteGlyphBlock(Texture2D& texture, const uint8_t* block, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Never past the texture the device holds, whatever the packing thinks.
    const int32_t textureWidth = texture.GetDataWidth();
    const int32_t textureHeight = texture.GetDataHeight();
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > textureWidth || y + h > textureHeight)
        return;
    // This path changes only the copy in main memory. The caller must call Apply afterwards to
    // bring it to the device, which lets a request with many glyphs upload once.
    if (GetGraphicsCaps().glyphTexturesInMainMemory) {
        uint8_t* pixels = texture.GetWritableImageData();
        if (pixels == nullptr || texture.GetTextureFormat() != TextureFormat::Alpha8)
            return;
        // The source rows are taken to be exactly w bytes apart, so AddGlyph has to strip row
        // padding before it gets here.
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(pixels + static_cast<size_t>(y + row) * textureWidth + x, block + static_cast<size_t>(row) * w,
                        static_cast<size_t>(w));
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    const int32_t colorSpace = GetActiveColorSpace() == 1 ? texture.GetStoredColorSpace() : 0;
    device->UploadTextureSubData2D(texture.GetTextureID(), block, w * h, 0, x, y, w, h, TextureFormat::Alpha8,
                                   colorSpace);
}

// ---- Reset and growth ----

bool Font::ResetGlyphTexture()
{
    if (!IsDynamic())
        return true;
    // Records hold coordinates into the pixels about to be wiped, so they go first. A caller that
    // wants to add the same glyphs again must copy them before this call, as
    // RequestCharactersInTexture does.
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const uint32_t limit = GlyphTextureLimit();
    if (m_TexWidth > limit || m_TexHeight > limit) {
        ErrorString(kTextureTooLarge);
        m_TexWidth = std::min(m_TexWidth, limit);
        m_TexHeight = std::min(m_TexHeight, limit);
        // The sizes are now within the limit but the texture was not rebuilt to match. The mark
        // makes the next request start with a reset, even though this one fails.
        m_GlyphTextureStale = true;
        return false;
    }
    Texture2D* texture = ResolveGlyphTexture();
    if (texture == nullptr)
        return false;
    const bool mainMemory = GetGraphicsCaps().glyphTexturesInMainMemory;
    texture->SetIsReadable(mainMemory);
    const int32_t width = static_cast<int32_t>(m_TexWidth);
    const int32_t height = static_cast<int32_t>(m_TexHeight);
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded() ||
        texture->GetTextureFormat() != TextureFormat::Alpha8) {
        if (!texture->InitTexture(width, height, TextureFormat::Alpha8, 0, 1))
            return false;
        texture->Apply(false, false);
    }

    // Alpha8 takes one byte a texel. The clear is needed even when the texture is kept: glyph
    // writes leave out padding and spacing, where old texels would otherwise show.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (mainMemory) {
        if (uint8_t* pixels = texture->GetWritableImageData())
            std::memset(pixels, 0, bytes);
        texture->Apply(false, false);
    } else if (bytes <= kStackZeroBlock) {
        uint8_t zeros[kStackZeroBlock] = {};
        WriteGlyphBlock(*texture, zeros, 0, 0, width, height);
    } else {
        std::unique_ptr<uint8_t[]> zeros(new uint8_t[bytes]());
        WriteGlyphBlock(*texture, zeros.get(), 0, 0, width, height);
    }
    m_GlyphTextureStale = false;

    ClearPackingCell();
    m_CellIndex = 0;
    // A font size of 20 asks for 8 * 20 = 160, so cells of 256. A cell size raised by growth is
    // kept, but the texture's width caps it so that at least one cell fits across.
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, NextPowerOfTwo(8u * static_cast<uint32_t>(
                                                                              std::max(m_FontSize, 0)))));
    return true;
}

// Doubles the shorter side, the height when both are equal: 256 x 256 becomes 256 x 512, then 512
// x 512. Only the numbers change here; ResetGlyphTexture must follow to resize the texture and
// check the limit.
void Font::GrowGlyphTexture(int32_t largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    // Makes room for several of the largest glyphs in a cell: size 100 asks for 400, so 512, if
    // the texture is that wide.
    m_CellSize = std::min(m_TexWidth,
                          std::max(m_CellSize, NextPowerOfTwo(4u * static_cast<uint32_t>(std::max(largestSize, 0)))));
}

// ---- One glyph ----

Font::GlyphBitmap Font::RenderGlyphBitmap(uint16_t character, int32_t size, FontStyle style)
{
    // The buffer handed out is borrowed from the face's glyph slot or from the shared scratch
    // bitmap. It must be used up before the next glyph is rendered, which overwrites it.
    GlyphBitmap out;
    if (size == 0)
        size = m_FontSize;
    FT_Library library = GetFreeTypeLibrary();
    if (size <= 0 || library == nullptr)
        return out;
    FT_Face face = FindFaceForCharacter(m_FaceCache, m_FontNames, m_FallbackFonts, style, character);
    if (face == nullptr) {
        // Last, the built-in font's faces, under this font's names.
        Font* builtin = FindBuiltinFont();
        if (builtin == nullptr || builtin == this)
            return out;
        face = FindFaceForCharacter(builtin->m_FaceCache, m_FontNames, builtin->m_FallbackFonts, style, character);
        if (face == nullptr)
            return out;
    }

    FT_Matrix matrix;
    // Styles the face lacks are imitated in 16.16 fixed point: 0x14000 widens by 1.25, 0x4000
    // slants by a quarter, so a point 20 pixels up moves 5 to the right. The face keeps its
    // transform between calls, so the plain matrix has to be set as well.
    matrix.xx = (style & kFontStyleBold) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 ? 0x14000 : 0x10000;
    matrix.xy = (style & kFontStyleItalic) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizing is costly: a face already at this size (set only here, always
    // in whole pixels) keeps it.
    const bool sized = face->size != nullptr && face->size->metrics.x_ppem == size && face->size->metrics.y_ppem == size;
    // FreeType takes sizes in 1/64 points, and at 72 dpi a point is a pixel: size 20 is passed as
    // 1280 and gives 20 pixels.
    if (!sized && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 72, 72) != 0)
        return out;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0)
        return out;
    const FT_Int32 flags = FontRenderingModeToLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, index, flags) != 0)
        return out;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        const FT_Render_Mode mode = FT_LOAD_TARGET_MODE(flags) == FT_RENDER_MODE_MONO ? FT_RENDER_MODE_MONO
                                                                                      : FT_RENDER_MODE_NORMAL;
        if (FT_Render_Glyph(slot, mode) != 0)
            return out;
    }
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY) {
        FT_Bitmap* scratch = GetScratchGlyphBitmap();
        if (FT_Bitmap_Convert(library, bitmap, scratch, 4) != 0)
            return out;
        // Converted bitmaps can hold grey levels instead of 0 to 255. With 2 levels the scale is
        // 255, so 1 becomes 255; with 16 it is 17, so 15 becomes 255.
        if (scratch->num_grays != 256 && scratch->num_grays > 1) {
            const float scale = 255.0f / static_cast<float>(scratch->num_grays - 1);
            const size_t count = static_cast<size_t>(scratch->rows) * static_cast<size_t>(std::abs(scratch->pitch));
            for (size_t i = 0; i < count; ++i)
                // Row padding holds whatever the buffer held: kept in range.
                scratch->buffer[i] = static_cast<uint8_t>(std::min(static_cast<float>(scratch->buffer[i]) * scale, 255.0f));
        }
        bitmap = scratch;
    }
    out.width = static_cast<int32_t>(bitmap->width);
    out.height = static_cast<int32_t>(bitmap->rows);
    out.pitch = std::abs(bitmap->pitch);
    // The top is measured from the ascent and the height is negative, as the box runs downwards:
    // bitmap_top 15, ascent 18 and 12 rows give y -3 and height -12.
    out.vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - m_Ascent,
                     static_cast<float>(out.width), -static_cast<float>(out.height));
    // The advance comes in 1/64 pixels and is rounded to whole ones: 650 (10.16) gives 10, 672
    // (10.5) gives 11.
    out.advance = static_cast<float>(std::floor(static_cast<double>(slot->advance.x) / 64.0 + 0.5));
    if (out.width != 0 && out.height != 0)
        out.buffer = bitmap->buffer;
    return out;
}

bool Font::AddGlyphToTexture(uint16_t character, int32_t size, FontStyle style)
{
    return AddGlyph(ResolveGlyphTexture(), character, size, style);
}

// False means only that no room was left, which the caller answers with a reset or growth. A
// character that cannot be rendered still gets an empty record and returns true. On failure
// nothing is written or recorded.
bool Font::AddGlyph(Texture2D* texture, uint16_t character, int32_t size, FontStyle style)
{
    // The font's default style bits affect the rendering only; the record below gets the style as
    // it was passed in.
    GlyphBitmap glyph = RenderGlyphBitmap(character, size, style | static_cast<FontStyle>(m_DefaultStyle));
    if (glyph.buffer == nullptr && glyph.width * glyph.height != 0) {
        glyph.width = glyph.height = 0;
        glyph.advance = 0.0f;
    }

    // A compact block whose rows are its width; wide glyphs are stored
    // rotated so that cells fill by height.
    int32_t width = glyph.width;
    int32_t height = glyph.height;
    bool flipped = false;
    const uint8_t* texels = glyph.buffer;
    if (texels != nullptr) {
        if (width > height) {
            m_GlyphBlock.resize(static_cast<size_t>(width) * height);
            uint8_t* block = m_GlyphBlock.data();
            const int32_t newWidth = height;
            // Each stored row is a source column, from the rightmost to the leftmost, read bottom
            // to top. For a glyph 3 wide and 2 high, the first texel stored is source row 1,
            // column 2, and the last is row 0, column 0.
            for (int32_t r = 0; r < width; ++r)
                for (int32_t c = 0; c < newWidth; ++c)
                    block[static_cast<size_t>(r) * newWidth + c] =
                        texels[static_cast<size_t>(height - 1 - c) * glyph.pitch + (width - 1 - r)];
            std::swap(width, height);
            flipped = true;
            texels = block;
        } else if (glyph.pitch > width) {
            m_GlyphBlock.resize(static_cast<size_t>(width) * height);
            uint8_t* block = m_GlyphBlock.data();
            for (int32_t r = 0; r < height; ++r)
                std::memcpy(block + static_cast<size_t>(r) * width, texels + static_cast<size_t>(r) * glyph.pitch,
                            static_cast<size_t>(width));
            texels = block;
        }
    }

    const int32_t p = m_CharacterPadding;
    Rectf vert = glyph.vert;
    // The quad grows by the padding on each side. As the height is negative, it grows by
    // subtraction: with padding 1, a 10 x 12 glyph goes from 10 and -12 to 12 and -14.
    vert.x -= static_cast<float>(p);
    vert.y += static_cast<float>(p);
    vert.width += static_cast<float>(2 * p);
    vert.height -= static_cast<float>(2 * p);

    GlyphPlacement placed{};
    // Padding counts on both sides, spacing once, at the right and bottom: a width of 10 with
    // padding 1 and spacing 1 takes 13 columns. The coordinates below cover 12 of them, leaving
    // the spacing out.
    if (!PlaceBox(width + m_CharacterSpacing + 2 * p, height + m_CharacterSpacing + 2 * p, placed))
        return false;
    // Cells are numbered row by row. Cell 3 of size 128 in a texture 256 wide gives k = 384, so
    // its origin is 384 % 256 = 128 across and 128 * (384 / 256) = 128 down.
    const uint32_t k = m_CellIndex * m_CellSize;
    const auto X = static_cast<int32_t>(k % m_TexWidth) + placed.x;
    const auto Y = static_cast<int32_t>(m_CellSize * (k / m_TexWidth)) + placed.y;
    if (texels != nullptr)
        if (texture != nullptr)
            WriteGlyphBlock(*texture, texels, X + p, Y + p, width, height);

    const auto texWidth = static_cast<float>(m_TexWidth);
    const auto texHeight = static_cast<float>(m_TexHeight);
    // Starts at the box's far edge with a negative height, the same direction as the vertex
    // rectangle, so both corners match up.
    const Rectf uv(static_cast<float>(X) / texWidth, static_cast<float>(Y + height + 2 * p) / texHeight,
                   static_cast<float>(width + 2 * p) / texWidth, -static_cast<float>(height + 2 * p) / texHeight);
    AddCharacterRecord(character, size, style, uv, vert, glyph.advance, flipped);
    return true;
}

// ---- Requests ----

bool Font::RequestCharactersInTexture(const uint16_t* characters, int32_t count, int32_t size, FontStyle style)
{
    if (!IsDynamic())
        return true;
    if ((m_Texture.Resolve() == nullptr || m_GlyphTextureStale) && !ResetGlyphTexture())
        return false;
    // A glyph larger than any texture is refused before it is rendered.
    if (size > static_cast<int32_t>(GlyphTextureLimit()) ||
        (size == 0 && m_FontSize > static_cast<int32_t>(GlyphTextureLimit()))) {
        ErrorString(kTextureTooLarge);
        return false;
    }

    int32_t largest = 0;
    bool added = false;
    // Filled once the texture had to be reset: the request's characters
    // (size -1: as asked), then every character used this frame.
    std::vector<uint16_t> overrideCharacters;
    std::vector<int32_t> overrideSizes;
    std::vector<int32_t> overrideStyles;
    bool hasOverrides = false;
    int32_t total = count;

    // The first pass adds to the texture as it is, the second starts from an emptied one, and
    // later ones grow it each time. From 256 x 256 with a limit of 512, the sizes tried are 256 x
    // 512 and 512 x 512; then the reset refuses 512 x 1024 and the request fails.
    for (;;) {
        bool failed = false;
        Texture2D* const texture = ResolveGlyphTexture();
        for (int32_t e = 0; e < total; ++e) {
            const uint16_t code = hasOverrides ? overrideCharacters[e] : characters[e];
            int32_t glyphSize = size;
            FontStyle glyphStyle = style;
            if (hasOverrides && overrideSizes[e] != -1) {
                glyphSize = overrideSizes[e];
                glyphStyle = overrideStyles[e];
            }
            if (glyphSize == 0)
                glyphSize = m_FontSize;
            largest = std::max(largest, glyphSize);
            if (!IsRenderableCharacter(code))
                continue;
            int32_t querySize = glyphSize;
            FontStyle queryStyle = glyphStyle;
            NormaliseQuery(querySize, queryStyle);
            // An empty record (a character no face holds) counts as present,
            // so that it is not added again with every request.
            if (CharacterInfo* record = FindRecord(CharacterToIndex(code), querySize, queryStyle, false)) {
                // The stamp is what carries a glyph through a later reset in the same frame: only
                // records with the current frame are collected again.
                record->lastUsedFrame = static_cast<int32_t>(GetFontFrameCounter());
                continue;
            }
            if (!AddGlyph(texture, code, glyphSize, glyphStyle)) {
                // Stopping at once loses nothing: the reset that follows drops the glyphs this
                // pass added, and the next pass goes through the whole list again.
                failed = true;
                break;
            }
            added = true;
        }
        if (!failed)
            break;
        if (!hasOverrides) {
            overrideCharacters.assign(characters, characters + count);
            overrideSizes.assign(static_cast<size_t>(count), -1);
            overrideStyles.assign(static_cast<size_t>(count), -1);
            const auto frame = static_cast<int32_t>(GetFontFrameCounter());
            // Text laid out earlier this frame still needs these glyphs, so they are collected
            // before the reset clears the records. A character that is also in the request appears
            // twice; the second time its record is found and only stamped.
            for (const CharacterInfo& record : m_CharacterRects) {
                if (record.lastUsedFrame != frame)
                    continue;
                overrideCharacters.push_back(static_cast<uint16_t>(record.index + m_AsciiStartOffset));
                overrideSizes.push_back(record.size);
                overrideStyles.push_back(record.style);
            }
            total = static_cast<int32_t>(overrideCharacters.size());
            hasOverrides = true;
        } else {
            GrowGlyphTexture(largest);
        }
        if (!ResetGlyphTexture())
            return false;
    }

    if (GetGraphicsCaps().glyphTexturesInMainMemory && added)
        if (Texture2D* texture = ResolveGlyphTexture())
            texture->Apply(false, false);

    // After a reset the glyphs have moved, so coordinates held elsewhere are outdated. The cache
    // is emptied before the meshes are refreshed, so that they cannot pick up old entries from it.
    if (hasOverrides) {
        ++s_FontRebuildDepth;
        // Cached text meshes hold the old glyph coordinates.
        TextMeshCache::Clear();
        RefreshAllTextMeshes();
        --s_FontRebuildDepth;
        // Refreshing a mesh can request characters and come back here with the depth above 0. Such
        // inner requests stay silent, and the outermost one notifies once all meshes are done.
        if (s_FontRebuildDepth == 0)
            NotifyTextureRebuilt();
    }
    return true;
}

// Passes the font as the one argument to a script method called without an instance. Nothing
// happens when the script side is not there, and a script exception is logged against this font,
// so the request still succeeds.
void Font::NotifyTextureRebuilt()
{
    ScriptObject* self = GetScriptObject();
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (self == nullptr || common == nullptr || common->fontInvokeTextureRebuilt == nullptr)
        return;
    void* args[] = {self};
    ScriptObject* exception = nullptr;
    ScriptApi::RuntimeInvoke(common->fontInvokeTextureRebuilt, nullptr, args, &exception);
    if (exception != nullptr)
        LogScriptException(exception, GetInstanceID());
}
