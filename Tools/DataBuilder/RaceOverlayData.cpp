/*
 * Builds a small canvas over the race: one root node stretched across the screen, and under it a
 * row of three images, a button and an input field. Each image's square texture is painted in
 * memory, turned into a sprite and handed to an image description that picks the draw mode. The
 * places come from the header's constants through one helper, so the row shares a top and a
 * height. The root is made first because every other node is parented to it.
 */
#include "Tools/DataBuilder/RaceOverlayData.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/scene/GameObject.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "Tools/DataBuilder/ControlBuilder.h"
#include "Tools/DataBuilder/ImageBuilder.h"
#include "Tools/DataBuilder/SceneFileWriter.h"
#include "Tools/DataBuilder/TextureBuilder.h"

namespace RaceOverlayData {

namespace {

using OrvaneEngine::CanvasUI::ImageDrawMode;
using OrvaneEngine::CanvasUI::ImageFillMethod;

// A sprite over a framed square texture of the side: the frame's colour
// within `rim` pixels of the edges, the inner colour elsewhere; its border,
// when asked, is the rim. The texture is clamped and filtered bilinearly
// (the sprites are drawn at one texture pixel to a screen pixel).
Sprite* AddFramedSprite(DataBuilder& builder, const std::string& file, const char* name, int side, int rim,
                        Rgb frame, Rgb inner, bool bordered)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distance to the nearest edge, 0 on the outermost pixels. With side 24 and rim 6, x =
            // 5 and x = 18 both give 5 (frame), while 6 to 17 can be inner. A rim of 0 is never
            // reached, so the whole square takes the inner colour.
            const int edgeDistance = std::min(std::min(x, side - 1 - x), std::min(y, side - 1 - y));
            const Rgb color = edgeDistance < rim ? frame : inner;
            // The picture is symmetric, so it makes no difference whether row 0 is the top or the
            // bottom one.
            uint8_t* pixel = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
            pixel[3] = 255;
        }
    TextureSampling sampling;
    sampling.wrapMode = 1;
    Texture2D* texture = AddTexture(builder, file, name, side, side, rgba.data(), sampling);
    if (texture == nullptr)
        return nullptr;
    // All four sides get the same width, so the order of the vector's components does not matter.
    const float border = bordered ? static_cast<float>(rim) : 0.0f;
    return AddSprite(builder, file, name, *texture, Vector4f(border, border, border, border));
}

// A rect anchored to the canvas's top-left corner, left and top pixels in.
RectTransformDescription TopLeft(int left, int width)
{
    RectTransformDescription place;
    // With both anchors and the pivot on the same corner, the position is that of the rect's own
    // top-left corner and the size delta is its full size. Y grows upwards, hence the negated top.
    place.anchorMin = Vector2f(0.0f, 1.0f);
    place.anchorMax = Vector2f(0.0f, 1.0f);
    place.pivot = Vector2f(0.0f, 1.0f);
    place.anchoredPosition = Vector2f(static_cast<float>(left), static_cast<float>(-kImagesTop));
    place.sizeDelta = Vector2f(static_cast<float>(width), static_cast<float>(kImageHeight));
    return place;
}

OrvaneEngine::Color ColorOf(Rgb rgb)
{
    return OrvaneEngine::Color(rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, 1.0f);
}

CanvasTextDescription ControlText(const char* text, Rgb color, int32_t alignment)
{
    CanvasTextDescription description;
    description.text = text;
    description.fontSize = kControlFontSize;
    description.color = ColorOf(color);
    description.alignment = alignment;
    return description;
}

// The button and the input field at the row's end.
void AddControls(DataBuilder& builder, SceneFileWriter& writer, GameObject& root)
{
    constexpr int32_t kMiddleCentre = 4;
    constexpr int32_t kMiddleLeft = 3;
    AddButton(builder, writer, *writer.RectNode("Overlay button", TopLeft(kButtonLeft, kButtonWidth), &root),
              ColorOf(kButtonColor), ControlText(kButtonLabel, kButtonLabelColor, kMiddleCentre));
    InputFieldDescription field;
    field.background = ColorOf(kFieldColor);
    field.characterLimit = kFieldCharacterLimit;
    AddInputField(builder, writer, *writer.RectNode("Overlay input field", TopLeft(kFieldLeft, kFieldWidth), &root),
                  field, ControlText("", kFieldTextColor, kMiddleLeft),
                  ControlText(kPlaceholderText, kPlaceholderColor, kMiddleLeft));
}

}  // namespace

void Add(DataBuilder& builder, SceneFileWriter& writer)
{
    const std::string& file = writer.FileName();
    RectTransformDescription screen;
    screen.anchorMin = Vector2f(0.0f, 0.0f);
    // Anchors on opposite corners with a zero size delta make the rect exactly as large as the
    // screen.
    screen.anchorMax = Vector2f(1.0f, 1.0f);
    screen.sizeDelta = Vector2f(0.0f, 0.0f);
    GameObject* root = writer.RectNode("Overlay canvas", screen);
    AddCanvas(builder, file, *root, CanvasDescription{});

    ImageDescription panel;
    panel.sprite = AddFramedSprite(builder, file, "Overlay panel", kPanelSide, kPanelBorder, kPanelFrameColor,
                                   kPanelCentreColor, true);
    // Sliced, the 6-pixel frame keeps its width and only the 12-pixel centre stretches, to 28 of
    // the 40 pixels. A plain stretch would widen the side frames to 10.
    panel.drawMode = ImageDrawMode::NineSliced;
    AddImage(builder, writer, *writer.RectNode("Nine-sliced image", TopLeft(kImagesLeft, kPanelWidth), root), panel);

    ImageDescription tiles;
    tiles.sprite =
        AddFramedSprite(builder, file, "Overlay tile", kTileSide, kTileRim, kTileRimColor, kTileColor, false);
    tiles.drawMode = ImageDrawMode::Tiled;
    AddImage(builder, writer, *writer.RectNode("Tiled image", TopLeft(kTilesLeft, kTilesWidth), root), tiles);

    ImageDescription filled;
    filled.sprite = AddFramedSprite(builder, file, "Overlay fill", kFillSide, 0, kFillColor, kFillColor, false);
    filled.drawMode = ImageDrawMode::Filled;
    filled.fillMethod = ImageFillMethod::RadialFull;
    // 0.625 of four quarters is two and a half, counted clockwise from the starting one.
    filled.fillFraction = kFillFraction;
    filled.clockwiseFill = true;
    filled.fillStart = 0;
    AddImage(builder, writer, *writer.RectNode("Filled image", TopLeft(kFilledLeft, kImageHeight), root), filled);

    AddControls(builder, writer, *root);
}

}  // namespace RaceOverlayData
