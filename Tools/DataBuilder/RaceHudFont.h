#pragma once

#include <string>
#include <vector>

#include "Tools/DataBuilder/RaceHudData.h"
#include "Tools/DataBuilder/RaceTextures.h"

namespace Pelk {
class UIFont;
}

// The race HUD's bitmap font: glyphs of the packaged DejaVu Sans rendered
// with FreeType into a texture of their own, white with the glyph's cover as
// alpha, and written as a toolkit font whose image is the one sprite of an
// atlas over that texture.
namespace RaceHudFont {

// The family's file, searched for under the system font folders.
constexpr const char* kFontFileName = "DejaVuSans.ttf";
// The glyphs' pixel size (the font's nominal size) and the characters drawn.
constexpr int kPixelSize = 24;
constexpr const char* kCharacters = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ/:.-";
// The atlas sprite holding the font image, and the texture's width.
constexpr const char* kSpriteName = "HUD font";
constexpr int kTextureWidth = 256;
// Empty pixels between glyphs, so that filtering never mixes two.
constexpr int kPadding = 1;

// One glyph: its rectangle in the image (y from the image's top), its
// placement from the pen and the line top, its advance and its kerning
// after other characters of the set, in pixels.
struct Glyph {
    int code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    int advance = 0;
    std::vector<std::pair<int, int>> kerning;
};

struct Raster {
    // Power-of-two sizes; row 0 at the texture's bottom.
    RaceTextures::Image image;
    int nominalSize = 0;
    // The baseline's distance from the line top.
    int baseOffset = 0;
    std::vector<Glyph> glyphs;
    // Empty on success, else why nothing was rendered.
    std::string error;
};

// The file of the family under the system font folders; empty when absent.
std::string FindFontFile();
// The characters (ASCII) of the font file at that pixel size.
Raster Rasterise(const std::string& fontFile, int pixelSize, const char* characters);

// The font and its atlas, each on a node of the scene; null (and a line on
// the builder's error stream) when the font file cannot be rendered or the
// toolkit's classes are missing.
Pelk::UIFont* Add(const RaceHudData::Scene& scene);

}  // namespace RaceHudFont
