/*
 * Looks for a font file in the system's font folders, draws a set of characters from it with
 * FreeType into one texture, and makes a bitmap font component for the interface toolkit. The file
 * becomes a Raster, whose image goes into an atlas and whose metrics go into a glyph table; a
 * common sprite name ties the two together. A text in the raster's error field means failure. Add
 * logs it and returns null, so its caller has to manage without the font.
 */
#include "Tools/DataBuilder/RaceHudFont.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "Platform/System/SystemFonts.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/text/FontFaces.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/UIToolkit/UI/BitmapFont.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/UIFont.h"

namespace RaceHudFont {

namespace {

const char* const kToolkit = "Pelk";

// The smallest power of two not under n.
int PowerOfTwo(int n)
{
    // 65 gives 128, 64 stays 64, and anything below 2 gives 1.
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// A FreeType library over the engine's allocator, and its faces, released
// together.
class Library {
public:
    Library()
    {
        // FreeType goes on using its memory record until the library is closed, so the record is a
        // member that lives as long as the library does.
        m_Memory.user = nullptr;
        m_Memory.alloc = &FreeTypeAlloc;
        m_Memory.free = &FreeTypeFree;
        m_Memory.realloc = &FreeTypeRealloc;
        if (CreateFreeTypeLibrary(&m_Library, m_Memory) != 0)
            m_Library = nullptr;
    }
    ~Library()
    {
        // The face goes first: closing the library also frees its faces, and the handle would then
        // be dead.
        if (m_Face != nullptr)
            FT_Done_Face(m_Face);
        if (m_Library != nullptr)
            FT_Done_Library(m_Library);
    }
    // A copy would release the same two handles a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Returns a face that stays owned by this object, or null with the reason in error. There is
    // room for one face, so call it once per Library. At 72 dpi a point is a pixel, and sizes are
    // in 1/64 points: 20 pixels are passed as 1280. If setting the size fails, the destructor
    // still closes the face.
    FT_Face Open(const std::string& file, int pixelSize, std::string& error)
    {
        if (m_Library == nullptr)
            error = "FreeType could not start";
        else if (FT_New_Face(m_Library, file.c_str(), 0, &m_Face) != 0)
            error = "cannot open the font file \"" + file + "\"";
        else if (FT_Set_Char_Size(m_Face, 0, pixelSize * 64, 72, 72) != 0)
            error = "the font file \"" + file + "\" has no size " + std::to_string(pixelSize);
        else
            return m_Face;
        return nullptr;
    }

private:
    FT_MemoryRec_ m_Memory{};
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// Shelves from the image's top, left to right; the image's height follows.
struct Packer {
    int penX = kPadding, shelfTop = kPadding, shelfHeight = 0;

    void Place(Glyph& glyph)
    {
        // Starts a new shelf below the tallest glyph of the current one when the glyph and its
        // right padding no longer fit. With a padding of 1 and a width of 64, say, a glyph 10 wide
        // at pen 54 would need 65 and moves down. A glyph must be narrower than the texture by at
        // least two paddings.
        if (penX + glyph.width + kPadding > kTextureWidth)
        {
            penX = kPadding;
            shelfTop += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        glyph.x = penX;
        glyph.y = shelfTop;
        penX += glyph.width + kPadding;
        shelfHeight = std::max(shelfHeight, glyph.height);
    }
    // Counts the open shelf and the padding under it, so it is final only after the last Place.
    int Height() const { return shelfTop + shelfHeight + kPadding; }
};

// The 8-bit cover of the glyph's bitmap, rows from the top.
std::vector<uint8_t> CoverOf(const FT_Bitmap& bitmap)
{
    // Copied out because the next glyph load reuses the slot's bitmap. It goes row by row, since
    // the pitch, the bytes from one row to the next, can exceed the width. A bitmap without rows,
    // such as a space's, gives an empty vector.
    std::vector<uint8_t> cover(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row)
        std::memcpy(&cover[static_cast<size_t>(row) * bitmap.width], bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch,
                    bitmap.width);
    return cover;
}

// Fills the glyph's list with the characters of the set that change the spacing when they stand
// before it. Each pair is kept on its right-hand glyph, under the code of the left one.
void Kerning(FT_Face face, const char* characters, Glyph& glyph)
{
    if (!FT_HAS_KERNING(face))
        return;
    const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(glyph.code));
    for (const char* c = characters; *c != '\0'; ++c)
    {
        FT_Vector delta{};
        const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(*c)));
        // Kerning comes in 1/64 pixel: -128 is stored as -2. Pairs that come to no whole pixel are
        // dropped.
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) == 0 && delta.x / 64 != 0)
            glyph.kerning.emplace_back(static_cast<unsigned char>(*c), static_cast<int>(delta.x / 64));
    }
}

std::string BuildError(const std::string& why) { return "The HUD font is left out: " + why; }

}  // namespace

// Searches the folders in their listed order, subfolders included, and returns the first file
// whose name matches exactly, or an empty string.
std::string FindFontFile()
{
    for (const char* const* folder = SystemFontFolderList(); folder != nullptr && *folder != nullptr; ++folder)
    {
        std::error_code error;
        // The error code keeps an absent or unreadable folder from throwing; the loop then ends
        // and the search goes on with the next folder.
        std::filesystem::recursive_directory_iterator it(*folder, error), end;
        for (; !error && it != end; it.increment(error))
            if (it->path().filename() == kFontFileName)
                return it->path().string();
    }
    return {};
}

// Works in two passes, because the image's height is known only once all glyphs are placed: the
// first renders, measures and places them, the second copies their covers into the image. covers
// and raster.glyphs run in parallel, one entry each per character kept.
Raster Rasterise(const std::string& fontFile, int pixelSize, const char* characters)
{
    Raster raster;
    Library library;
    FT_Face face = library.Open(fontFile, pixelSize, raster.error);
    if (face == nullptr)
        return raster;
    raster.nominalSize = pixelSize;
    // The baseline's distance below the top of the line, from 1/64 pixels to whole ones.
    raster.baseOffset = static_cast<int>(face->size->metrics.ascender / 64);
    std::vector<std::vector<uint8_t>> covers;
    Packer packer;
    for (const char* c = characters; *c != '\0'; ++c)
    {
        const auto code = static_cast<unsigned char>(*c);
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 means the font lacks the character, which is skipped rather than drawn as a
        // placeholder box. A bitmap with no rows is let through whatever its pixel mode, so that a
        // space keeps its advance.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0 ||
            (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && face->glyph->bitmap.rows != 0))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph glyph;
        glyph.code = code;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.offsetX = slot->bitmap_left;
        // Turns FreeType's height above the baseline into a distance down from the line's top:
        // with a baseline at 19 and a bitmap top of 14, the glyph starts 5 pixels down.
        glyph.offsetY = raster.baseOffset - slot->bitmap_top;
        // Adding 32 rounds to the nearest pixel: 736, which is 11.5 pixels, becomes 12.
        glyph.advance = static_cast<int>((slot->advance.x + 32) / 64);
        Kerning(face, characters, glyph);
        packer.Place(glyph);
        covers.push_back(CoverOf(slot->bitmap));
        raster.glyphs.push_back(std::move(glyph));
    }
    if (raster.glyphs.empty())
    {
        raster.error = "no character of the set renders from \"" + fontFile + "\"";
        return raster;
    }
    RaceTextures::Image& image = raster.image;
    image.width = kTextureWidth;
    image.height = PowerOfTwo(packer.Height());
    // White everywhere, so that filtering at glyph edges keeps the colour.
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
    // Alpha alone carries the glyphs' shapes, so it starts at 0 and is filled in below.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 0;
    for (size_t g = 0; g < raster.glyphs.size(); ++g)
    {
        const Glyph& glyph = raster.glyphs[g];
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
            {
                // Glyph rows count from the top, image rows from the bottom: in an image 128 high,
                // the first row of a glyph at y = 1 goes to row 126.
                const int textureRow = image.height - 1 - (glyph.y + row);
                image.rgba[(static_cast<size_t>(textureRow) * image.width + glyph.x + column) * 4 + 3] =
                    covers[g][static_cast<size_t>(row) * glyph.width + column];
            }
    }
    return raster;
}

namespace {

// Passes null through. The cast is not checked at run time, so T must be the class whose name was
// given to the script maker.
template <class T>
T* ScriptOf(ScriptBehaviour* component)
{
    return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
}

// Copies the raster's metrics into the toolkit's own table. Glyph positions stay in texels from
// the image's top, and the image size stored with them must be that of the atlas texture.
Pelk::BitmapFont* GlyphTable(const Raster& raster)
{
    Pelk::BitmapFont* table = Pelk::BitmapFont::New();
    table->nominalSize = raster.nominalSize;
    table->baseOffset = raster.baseOffset;
    table->imageWidth = raster.image.width;
    table->imageHeight = raster.image.height;
    table->spriteName = ScriptString::NewUtf8(kSpriteName);
    for (const Glyph& source : raster.glyphs)
    {
        Pelk::BitmapGlyph* glyph = table->LookupGlyph(source.code, true);
        glyph->x = source.x;
        glyph->y = source.y;
        glyph->width = source.width;
        glyph->height = source.height;
        glyph->offsetX = source.offsetX;
        glyph->offsetY = source.offsetY;
        glyph->advance = source.advance;
        for (const auto& [previous, amount] : source.kerning)
            glyph->SetKerning(previous, amount);
    }
    return table;
}

// The atlas over the font texture, its one sprite the whole image.
Pelk::PelkAtlas* FontAtlas(const RaceHudData::Scene& scene, const Raster& raster)
{
    // The name given to the record below must be the glyph table's spriteName, as that is how the
    // font's sprite is named on both sides.
    Pelk::PelkAtlas* atlas = RaceHudData::AddAtlas(scene, "HUD font atlas", raster.image);
    if (atlas == nullptr)
        return nullptr;
    Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
    record->name = ScriptString::NewUtf8(kSpriteName);
    record->SetArea(0, 0, raster.image.width, raster.image.height);
    atlas->sprites->Add(record);
    return atlas;
}

}  // namespace

Pelk::UIFont* Add(const RaceHudData::Scene& scene)
{
    const std::string file = FindFontFile();
    Raster raster;
    if (file.empty())
        raster.error.assign(kFontFileName).append(" is not under the font folders");
    else
        raster = Rasterise(file, kPixelSize, kCharacters);
    // The error text is the one sign of failure: an empty one means the raster holds an image and
    // at least one glyph.
    if (!raster.error.empty())
    {
        ErrorString(BuildError(raster.error).c_str());
        return nullptr;
    }
    Pelk::PelkAtlas* atlas = FontAtlas(scene, raster);
    GameObject* holder = scene.node("HUD font", nullptr);
    holder->SetLayer(RaceHudData::kInterfaceLayer);
    auto* font = ScriptOf<Pelk::UIFont>(scene.script(holder, "UIFont", kToolkit));
    if (atlas == nullptr || font == nullptr)
    {
        ErrorString(BuildError("the toolkit's atlas or font class is missing").c_str());
        return nullptr;
    }
    // Set only after both the atlas and the component are known to exist. The font shares the
    // atlas's material, which already carries the glyph texture.
    font->glyphTable = GlyphTable(raster);
    font->atlas = atlas;
    font->material = atlas->material;
    return font;
}

}  // namespace RaceHudFont
