#pragma once

#include <cstdint>

class DataBuilder;
class SceneFileWriter;

// The race's overlay canvas, added to the race scene through its writer: a
// screen-space overlay canvas "Overlay canvas" whose three images of the
// canvas library stand in a row in the screen's top-left corner, beside the
// title, drawn over the race, followed in the row by a button "Overlay
// button" (a blue image labelled "Go") and an input field "Overlay input
// field" (a white image showing its grey placeholder "Name" while its text
// is empty). The race has no event system, so nothing presses them. Their sprites are painted here: a nine-sliced
// panel (a dark frame round a pale centre, stretched wider than the
// sprite), a radially filled square of
// one colour (RadialFull from the lower-left quarter, clockwise, five
// eighths of it: the left half whole, half the upper-right quarter, nothing
// of the lower-right one) and a tiled pattern (a tile of a dark rim round a
// light square, repeated and clipped at the image's edges).
namespace RaceOverlayData {

struct Rgb {
    uint8_t r, g, b;
};

// The sprites' colours: colours no check of the race's frames mistakes for
// anything else (not the sky, the road, the cars, the title or the HUD).
constexpr Rgb kPanelFrameColor{30, 40, 90};
constexpr Rgb kPanelCentreColor{250, 235, 200};
constexpr Rgb kTileRimColor{20, 90, 110};
constexpr Rgb kTileColor{150, 220, 200};
constexpr Rgb kFillColor{255, 128, 0};
constexpr float kFillFraction = 0.625f;

// The images' places in pixels from the screen's top-left corner, in a row
// right of the title (the signal board stands under it, the flag above it,
// the race HUD's texts and panels further down, and these draw over the
// canvas): all kImageHeight high with their tops kImagesTop down,
// kImageGap apart, the first kImagesLeft from the left edge: the panel
// kPanelWidth wide, the filled square kImageHeight wide, then the tiles
// kTilesWidth wide (three and a half tiles across, one and a half up).
constexpr int kImagesTop = 22;
constexpr int kImagesLeft = 108;
constexpr int kImageGap = 6;
constexpr int kImageHeight = 24;
constexpr int kPanelWidth = 40;
constexpr int kTilesWidth = 56;
constexpr int kFilledLeft = kImagesLeft + kPanelWidth + kImageGap;
constexpr int kTilesLeft = kFilledLeft + kImageHeight + kImageGap;
// The button and the input field after the tiles, as high as the images.
constexpr int kButtonLeft = kTilesLeft + kTilesWidth + kImageGap;
constexpr int kButtonWidth = 32;
constexpr int kFieldLeft = kButtonLeft + kButtonWidth + kImageGap;
constexpr int kFieldWidth = 64;

// The controls' colours and texts.
constexpr Rgb kButtonColor{40, 80, 200};
constexpr Rgb kButtonLabelColor{255, 255, 255};
constexpr Rgb kFieldColor{245, 245, 245};
constexpr Rgb kFieldTextColor{20, 20, 20};
constexpr Rgb kPlaceholderColor{128, 128, 128};
constexpr const char* kButtonLabel = "Go";
constexpr const char* kPlaceholderText = "Name";
constexpr int kControlFontSize = 13;
constexpr int kFieldCharacterLimit = 12;

// The sprites: the panel's side and border, the tile's side and rim, in
// texture pixels (100 to the unit, one pixel on the screen).
constexpr int kPanelSide = 24;
constexpr int kPanelBorder = 6;
constexpr int kTileSide = 16;
constexpr int kTileRim = 2;
constexpr int kFillSide = 16;

// Adds the textures, sprites, canvas, images and controls to the writer's
// file. A missing class shows in the writer's Finish.
void Add(DataBuilder& builder, SceneFileWriter& writer);

}  // namespace RaceOverlayData
