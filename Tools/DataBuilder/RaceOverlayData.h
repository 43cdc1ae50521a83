#pragma once

#include <cstdint>

class DataBuilder;
class SceneFileWriter;

// The race's overlay canvas, added to the race scene through its writer: a
// screen-space overlay canvas "Overlay canvas" whose three images of the
// canvas library stand in a row in the screen's top-left corner, beside the
// title, drawn over the race. Their sprites are painted here: a nine-sliced
// panel (a dark frame round a pale centre, stretched wider than the
// sprite), a tiled pattern (a tile of a dark rim round a light square,
// repeated and clipped at the image's edges) and a radially filled square of
// one colour (RadialFull from the lower-left quarter, clockwise, five
// eighths of it: the left half whole, half the upper-right quarter, nothing
// of the lower-right one).
namespace RaceOverlayData {

struct Rgb {
    uint8_t r, g, b;
};

// The sprites' colours: colours no check of the race's frames mistakes for
// anything else (not the sky, the road, the cars, the title or the HUD).
constexpr Rgb kPanelFrameColor{30, 40, 90};
constexpr Rgb kPanelCentreColor{250, 235, 200};
constexpr Rgb kTileRimColor{110, 30, 120};
constexpr Rgb kTileColor{230, 150, 240};
constexpr Rgb kFillColor{255, 128, 0};
constexpr float kFillFraction = 0.625f;

// The images' places in pixels from the screen's top-left corner, in a row
// right of the title (clear of the race's HUD displays): all kImageHeight
// high with their tops kImagesTop down; the panel kPanelWidth and the tiles
// kTilesWidth wide (three and a half tiles across, one and three quarters up), the filled square
// kImageHeight wide, kImageGap apart, the first kImagesLeft from the left
// edge.
constexpr int kImagesTop = 6;
constexpr int kImagesLeft = 108;
constexpr int kImageGap = 6;
constexpr int kImageHeight = 28;
constexpr int kPanelWidth = 48;
constexpr int kTilesWidth = 56;
constexpr int kTilesLeft = kImagesLeft + kPanelWidth + kImageGap;
constexpr int kFilledLeft = kTilesLeft + kTilesWidth + kImageGap;

// The sprites: the panel's side and border, the tile's side and rim, in
// texture pixels (100 to the unit, one pixel on the screen).
constexpr int kPanelSide = 32;
constexpr int kPanelBorder = 8;
constexpr int kTileSide = 16;
constexpr int kTileRim = 2;
constexpr int kFillSide = 16;

// Adds the textures, sprites, canvas and images to the writer's file. A
// missing image class shows in the writer's Finish.
void Add(DataBuilder& builder, SceneFileWriter& writer);

}  // namespace RaceOverlayData
