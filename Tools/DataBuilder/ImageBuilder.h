#pragma once

#include <cstdint>
#include <string>

#include "Runtime/core/math/Vector4f.h"
#include "Scripts/EngineApi/CanvasUI/graphics/ImageSettings.h"

class DataBuilder;
class GameObject;
class SceneFileWriter;
class Sprite;
class Texture2D;
namespace OrvaneEngine::CanvasUI {
class Image;
}  // namespace OrvaneEngine::CanvasUI

// A named sprite in the file over the whole of the texture (its rect and
// texture rect the texture's size), with the border (left, bottom, right,
// top, in pixels) and the pixels per unit.
Sprite* AddSprite(DataBuilder& builder, const std::string& fileName, const char* name, Texture2D& texture,
                  const Vector4f& border, float pixelsPerUnit = 100.0f);

// What the data builder puts into a canvas image: its sprite and how it
// draws it.
struct ImageDescription {
    Sprite* sprite = nullptr;
    OrvaneEngine::CanvasUI::ImageDrawMode drawMode = OrvaneEngine::CanvasUI::ImageDrawMode::Stretched;
    bool drawCenter = true;
    OrvaneEngine::CanvasUI::ImageFillMethod fillMethod = OrvaneEngine::CanvasUI::ImageFillMethod::RadialFull;
    float fillFraction = 1.0f;
    bool clockwiseFill = true;
    int32_t fillStart = 0;
};

// An image on one of the writer's game objects (one with a rect transform
// under a canvas): a canvas renderer and the script component
// "OrvaneEngine.CanvasUI.Image", as described. Null when the engine's
// scripts have no such class (the writer's Finish then fails). Needs the
// script API loaded, as the writer's script components do.
OrvaneEngine::CanvasUI::Image* AddImage(DataBuilder& builder, SceneFileWriter& writer, GameObject& gameObject,
                                        const ImageDescription& description);
