#pragma once

// A bitmap font made in code for the toolkit's tests and benchmarks: the
// printable ASCII characters (32-126) as opaque white blocks in cells of a
// generated texture, a few kerning pairs, and two symbols, all in one atlas:
//
//   atlas texture kTextureWidth x kTextureHeight, its material's shader
//   named kShaderName;
//   sprite kFontSprite: the font image, kImageWidth x kImageHeight at (0, 0);
//   sprite kSmileSprite: 8 x 8 at (2, 162), trims 2 on every side
//     (advance kSymbolAdvance), drawn for kSmileSequence;
//   sprite kHeartSprite: 12 x 12 at (16, 160), no trims (advance
//     kSymbolAdvance), drawn for kHeartSequence.
//
// Glyph c sits in cell (c - 32) % 10, (c - 32) / 10 of kCellWidth x
// kCellHeight; its block is Width(c) x kGlyphHeight at (1, 2) inside the cell
// with offsets (1, 2), and the pen moves on by Advance(c). The space has no
// block. Kerning: 'V' after 'A' kAfterA, 'A' after 'V' kAfterV.
//
// Textures live only while a graphics device is current: build the font in
// a PelkTestScene::DeviceScene (or a Mesa scene).

#include <cstdint>
#include <string>

#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "PelkTestScene.h"

namespace PelkTestFont {

inline constexpr int32_t kFirstCode = 32;
inline constexpr int32_t kLastCode = 126;
inline constexpr int32_t kCellsPerRow = 10;
inline constexpr int32_t kCellWidth = 12;
inline constexpr int32_t kCellHeight = 16;
inline constexpr int32_t kGlyphHeight = 12;
inline constexpr int32_t kImageWidth = 120;
inline constexpr int32_t kImageHeight = 160;
inline constexpr int32_t kTextureWidth = 128;
inline constexpr int32_t kTextureHeight = 192;
inline constexpr int32_t kNominalSize = 16;
inline constexpr int32_t kBaseOffset = 13;
inline constexpr int32_t kAfterA = -2;
inline constexpr int32_t kAfterV = -1;
inline constexpr int32_t kSymbolAdvance = 12;
inline constexpr const char* kShaderName = "Pelk/Textured Colored";
inline constexpr const char* kFontSprite = "Test Font";
inline constexpr const char* kSmileSprite = "smile";
inline constexpr const char* kHeartSprite = "heart";
inline constexpr const char* kSmileSequence = ":)";
inline constexpr const char* kHeartSequence = "<3";

// Narrow 'i', 'l', 'I' and '!', wide 'W' and 'M', the space 6, else 8.
inline int32_t Advance(int32_t code)
{
    switch (code)
    {
    case ' ': return 6;
    case 'i': case 'l': case 'I': case '!': return 4;
    case 'W': case 'M': return 10;
    default: return 8;
    }
}
// The block's width: the advance less 2; none for the space.
inline int32_t Width(int32_t code) { return code == ' ' ? 0 : Advance(code) - 2; }
// The cell's top-left corner in the image (y from the top).
inline int32_t CellX(int32_t code) { return (code - kFirstCode) % kCellsPerRow * kCellWidth; }
inline int32_t CellY(int32_t code) { return (code - kFirstCode) / kCellsPerRow * kCellHeight; }

// Opaque white over the rectangle (y from the top), transparent elsewhere
// once ClearTexture ran.
inline void FillBlock(OrvaneEngine::Texture2D* texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t rows = texture->get_height();
    for (int32_t j = y; j < y + height; ++j)
        for (int32_t i = x; i < x + width; ++i)
            texture->SetPixel(i, rows - 1 - j, OrvaneEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

inline OrvaneEngine::Texture2D* FontTexture()
{
    OrvaneEngine::Texture2D* texture = OrvaneEngine::Texture2D::New(kTextureWidth, kTextureHeight);
    for (int32_t j = 0; j < kTextureHeight; ++j)
        for (int32_t i = 0; i < kTextureWidth; ++i)
            texture->SetPixel(i, j, OrvaneEngine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    for (int32_t c = kFirstCode + 1; c <= kLastCode; ++c)
        FillBlock(texture, CellX(c) + 1, CellY(c) + 2, Width(c), kGlyphHeight);
    FillBlock(texture, 2, 162, 8, 8);
    FillBlock(texture, 16, 160, 12, 12);
    texture->Apply(false, false);
    return texture;
}

// A material of the shader name over the texture.
inline OrvaneEngine::Material* FontMaterial(OrvaneEngine::Texture2D* texture, const char* shaderName = kShaderName)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    const std::string text = std::string("Shader \"") + shaderName +
                             "\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
    shader->SetScriptText(text.c_str());
    auto* material = Script<OrvaneEngine::Material>(::Material::NewFromShader(shader, 0));
    material->set_mainTex(texture);
    return material;
}

inline Pelk::PelkSpriteData* AddRecord(Pelk::PelkAtlas* atlas, const char* name, int32_t x, int32_t y, int32_t width,
                                       int32_t height)
{
    Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
    record->name = ScriptString::NewUtf8(name);
    record->SetArea(x, y, width, height);
    atlas->sprites->Add(record);
    return record;
}

// The atlas of the font image and the two symbol sprites, on the object.
inline Pelk::PelkAtlas* FontAtlas(OrvaneEngine::GameObject* holder)
{
    auto* atlas = holder->AddComponent<Pelk::PelkAtlas>();
    atlas->set_atlasMaterial(FontMaterial(FontTexture()));
    AddRecord(atlas, kFontSprite, 0, 0, kImageWidth, kImageHeight);
    AddRecord(atlas, kSmileSprite, 2, 162, 8, 8)->SetTrim(2, 2, 2, 2);
    AddRecord(atlas, kHeartSprite, 16, 160, 12, 12);
    return atlas;
}

// The glyph table of the printable ASCII characters with the kerning pairs.
inline Pelk::BitmapFont* GlyphTable()
{
    Pelk::BitmapFont* table = Pelk::BitmapFont::New();
    table->nominalSize = kNominalSize;
    table->baseOffset = kBaseOffset;
    table->imageWidth = kImageWidth;
    table->imageHeight = kImageHeight;
    table->spriteName = ScriptString::NewUtf8(kFontSprite);
    for (int32_t c = kFirstCode; c <= kLastCode; ++c)
    {
        Pelk::BitmapGlyph* glyph = table->LookupGlyph(c, true);
        glyph->x = CellX(c) + 1;
        glyph->y = CellY(c) + 2;
        glyph->width = Width(c);
        glyph->height = c == ' ' ? 0 : kGlyphHeight;
        glyph->offsetX = 1;
        glyph->offsetY = 2;
        glyph->advance = Advance(c);
    }
    table->LookupGlyph('V')->SetKerning('A', kAfterA);
    table->LookupGlyph('A')->SetKerning('V', kAfterV);
    return table;
}

// The font on fontHolder, its image a sprite of a new atlas on atlasHolder,
// with the two symbols.
inline Pelk::UIFont* AtlasFont(OrvaneEngine::GameObject* fontHolder, OrvaneEngine::GameObject* atlasHolder)
{
    auto* font = fontHolder->AddComponent<Pelk::UIFont>();
    font->set_glyphTable(GlyphTable());
    font->set_atlas(FontAtlas(atlasHolder));
    font->AddSymbol(ScriptString::NewUtf8(kSmileSequence), ScriptString::NewUtf8(kSmileSprite));
    font->AddSymbol(ScriptString::NewUtf8(kHeartSequence), ScriptString::NewUtf8(kHeartSprite));
    return font;
}

// The same glyphs over a material of its own (no atlas, so no symbols): the
// image is the whole texture, glyphs placed from its top-left corner.
inline Pelk::UIFont* MaterialFont(OrvaneEngine::GameObject* fontHolder, const char* shaderName = kShaderName)
{
    auto* font = fontHolder->AddComponent<Pelk::UIFont>();
    Pelk::BitmapFont* table = GlyphTable();
    table->spriteName = nullptr;
    table->imageWidth = kTextureWidth;
    table->imageHeight = kTextureHeight;
    font->set_glyphTable(table);
    font->set_material(FontMaterial(FontTexture(), shaderName));
    return font;
}

}  // namespace PelkTestFont
