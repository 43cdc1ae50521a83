#pragma once

#include <functional>
#include <string>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Scripts/EngineApi/Color.h"
#include "Tools/DataBuilder/RaceTextures.h"

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;
namespace Pelk {
class PelkAtlas;
}

// The race's head-up display, added to the race scene as its writer
// describes it: an atlas (its texture painted here: a bordered panel, a
// gauge ring and a white square) and an interface root on the interface
// layer with its own orthographic camera, drawn after the race camera
// (which stops seeing that layer). Under the root's panel, the HUD frame: a
// nine-sliced panel in the screen's lower left corner, anchored to the
// camera's view, holding a radial gauge (a dim whole ring under a bright
// partial one) and two labels.
namespace RaceHudData {

// The layer of the interface root and everything under it.
constexpr uint32_t kInterfaceLayer = 5;
// The frame's border colour (a mint green no check of the race's frames
// mistakes for anything else: not the player's blue, the signal board's
// magenta, the road's grey or the sky), and the frame's place: its distance from the
// screen's left and bottom edges and its size, in pixels.
constexpr ColorRGBA32 kFrameBorderColor{40, 230, 170, 255};
constexpr int kFrameMargin = 16;
constexpr int kFrameWidth = 200;
constexpr int kFrameHeight = 72;
// The share of the gauge ring drawn.
constexpr float kGaugeFill = 0.7f;
// Right of the gauge, two labels of kLabelWidth x kLabelHeight pixels whose
// centres lie kLabelX right of the frame's centre and kLapLabelY above it,
// kNameLabelY below it: the lap count in the built-in dynamic font (white,
// its drop shadow red, kLabelShadowOffset pixels right and down) and the
// game's name in the HUD's bitmap font (lavender: a blue would pass for the player's car in the frame tests).
constexpr const char* kLapText = "LAP 1/1";
constexpr const char* kNameText = "ORVANE";
constexpr ColorRGBA32 kLapColor{255, 255, 255, 255};
constexpr ColorRGBA32 kLapShadowColor{230, 40, 40, 255};
constexpr ColorRGBA32 kNameColor{210, 180, 255, 255};
constexpr int kLabelX = 32;
constexpr int kLapLabelY = 15;
constexpr int kNameLabelY = -17;
constexpr int kLabelWidth = 112;
constexpr int kLabelHeight = 26;
constexpr int kLabelFontSize = 20;
constexpr float kLabelShadowOffset = 2.0f;

// What the race scene's writer lends: its file, its race camera, its look,
// and its makers of game objects (which it activates with the rest) and of
// script components (null when the class is missing).
struct Scene {
    DataBuilder& builder;
    const std::string& fileName;
    GameObject* raceCamera;
    RaceLook& look;
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className, const char* nameSpace)> script;
    // Off: the interface root, its camera and the atlas only, without the
    // HUD frame (for a scene whose own screens go under the root).
    bool frame = true;
};

// What Add made for other displays to build on: the interface root, its
// camera and the atlas (null when a class or the texture was missing).
struct Interface {
    GameObject* root = nullptr;
    GameObject* camera = nullptr;
    Pelk::PelkAtlas* atlas = nullptr;
};

// The atlas' sprites: the bordered panel (nine-sliced), the ring and white.
constexpr const char* kPanelSprite = "HUD panel";
constexpr const char* kRingSprite = "Gauge ring";
constexpr const char* kWhiteSprite = "White";

Interface Add(const Scene& scene);

// A game object from the writer's maker, on the interface layer unless it
// is a scene-wide one.
GameObject* InterfaceNode(const std::function<GameObject*(const char* name, GameObject* parent)>& node, const char* name,
                          GameObject* parent, bool interface = true);

// The colour as the interface toolkit's widgets take it.
OrvaneEngine::Color ToColor(ColorRGBA32 c);

// An atlas on a node of that name, over a texture of the image and a
// material of the toolkit's default shader, with an empty record list;
// null when the texture, the material or the atlas class is missing.
Pelk::PelkAtlas* AddAtlas(const Scene& scene, const char* name, const RaceTextures::Image& image);

}  // namespace RaceHudData
