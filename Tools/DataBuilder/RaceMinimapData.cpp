#include "Tools/DataBuilder/RaceMinimapData.h"

#include <cmath>
#include <cstdint>

#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/FrontEnd/RaceMinimap.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkTexture.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceTextures.h"
#include "Tools/DataBuilder/RaceTrack.h"

namespace RaceMinimapData {

namespace {

namespace OE = OrvaneEngine;
using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;

const char* const kToolkit = "Pelk";

// The track's bounds on the ground (the centre line's loop and the road's
// half width either side) and their middle, which the map's middle shows.
constexpr float kTrackLeft = -RaceTrack::kHalfWidth;
constexpr float kTrackRight = 2.0f * RaceTrack::kRadius + RaceTrack::kHalfWidth;
constexpr float kTrackNear = -RaceTrack::kRadius - RaceTrack::kHalfWidth;
constexpr float kTrackFar = RaceTrack::kStraight + RaceTrack::kRadius + RaceTrack::kHalfWidth;
constexpr float kCentreX = (kTrackLeft + kTrackRight) / 2.0f;
constexpr float kCentreZ = (kTrackNear + kTrackFar) / 2.0f;
// Map pixels a metre: two points of the track are at most the bounds'
// diagonal apart (about 166 m), which this keeps, with half an icon, inside
// half the square.
constexpr float kScale = 0.27f;
// The map's texels a map pixel.
constexpr int kTexelsPerPixel = 4;
constexpr int kIconSide = 6;
constexpr int kArrowSide = 9;
constexpr int kBackdropDepth = 11;
constexpr int kMapDepth = 12;
constexpr int kIconDepth = 13;
constexpr int kArrowDepth = 14;
constexpr ColorRGBA32 kBackdrop{16, 22, 36, 190};
constexpr ColorRGBA32 kGround{40, 80, 50, 200};
constexpr ColorRGBA32 kRoad{200, 200, 210, 255};

// The map of a widget width x height pixels: the minimap shows the ground
// point (x, z) at (kCentreX - x, kCentreZ - z) kScale from the map's middle
// (the racers' icons sit where the player's offset from them, scaled, puts
// them).
RaceTextures::Image MapImage(int width, int height)
{
    RaceTextures::Image image = RaceTextures::Image::Blank(width * kTexelsPerPixel, height * kTexelsPerPixel);
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column) {
            const float u = (column + 0.5f) / kTexelsPerPixel - width / 2.0f;
            const float v = height / 2.0f - (row + 0.5f) / kTexelsPerPixel;
            const float d = RaceTrack::FromCentreLine(kCentreX - u / kScale, kCentreZ - v / kScale);
            image.PutFromTop(column, row, d <= RaceTrack::kHalfWidth ? kRoad : kGround);
        }
    return image;
}

// An arrow pointing up, the player's heading at yaw 0.
RaceTextures::Image Arrow()
{
    RaceTextures::Image image = RaceTextures::Image::Blank(kArrowSide, kArrowSide);
    for (int y = 0; y < kArrowSide; ++y)
        for (int x = kArrowSide / 2 - y / 2; x <= kArrowSide / 2 + y / 2; ++x)
            image.PutFromTop(x, y, kPlayerColor);
    return image;
}

GameObject* Node(const RaceFrontEndData::Scene& scene, const char* name, GameObject* parent)
{
    return RaceHudData::InterfaceNode(scene.node, name, parent, true);
}

void Square(const RaceFrontEndData::Scene& scene, GameObject* go, int side, ColorRGBA32 colour, int depth)
{
    if (scene.interface.atlas == nullptr)
        return;
    if (auto* sprite = ScriptOf<Pelk::PelkSprite>(scene.script(go, "PelkSprite", kToolkit))) {
        sprite->atlas = scene.interface.atlas;
        sprite->spriteName = ScriptString::NewUtf8(RaceHudData::kWhiteSprite);
        sprite->width = sprite->height = side;
        sprite->color = RaceHudData::ToColor(colour);
        sprite->depth = depth;
    }
}

void Picture(const RaceFrontEndData::Scene& scene, RaceLook& look, GameObject* go, const char* name,
             const RaceTextures::Image& image, int width, int height, int depth)
{
    if (auto* picture = ScriptOf<Pelk::PelkTexture>(scene.script(go, "PelkTexture", kToolkit))) {
        picture->texture = Wrapper<OE::Texture>(look.Texture(name, image, false));
        picture->width = width;
        picture->height = height;
        picture->depth = depth;
    }
}

}  // namespace

void Add(const RaceFrontEndData::Scene& scene, RaceLook& look, GameObject* go)
{
    auto* minimap = ScriptOf<::FrontEnd::RaceMinimap>(scene.script(go, "RaceMinimap", "FrontEnd"));
    if (minimap == nullptr)
        return;
    Square(scene, Node(scene, "Minimap backdrop", go), kSide, kBackdrop, kBackdropDepth);

    GameObject* map = Node(scene, "Minimap track", go);
    const int width = static_cast<int>(std::lround((kTrackRight - kTrackLeft) * kScale));
    const int height = static_cast<int>(std::lround((kTrackFar - kTrackNear) * kScale));
    Picture(scene, look, map, "Minimap track", MapImage(width, height), width, height, kMapDepth);
    minimap->trackMaps = Array<OE::GameObject*>::New(1);
    (*minimap->trackMaps)[0] = Wrapper<OE::GameObject>(map);
    auto* calibration = ::FrontEnd::MinimapCalibration::New();
    calibration->scale = kScale;
    calibration->offsetX = -kCentreX * kScale;
    calibration->offsetY = -kCentreZ * kScale;
    minimap->calibrations = Array<::FrontEnd::MinimapCalibration*>::New(1);
    (*minimap->calibrations)[0] = calibration;

    GameObject* icons = Node(scene, "Minimap icons", go);
    minimap->iconParent = Wrapper<OE::Transform>(icons->GetTransform());
    GameObject* icon = Node(scene, "Minimap icon", go);
    Square(scene, icon, kIconSide, kIconColor, kIconDepth);
    scene.keepInactive(icon);
    minimap->iconPrefab = Wrapper<OE::Transform>(icon->GetTransform());

    GameObject* arrow = Node(scene, "Minimap player", go);
    Picture(scene, look, arrow, "Minimap player", Arrow(), kArrowSide, kArrowSide, kArrowDepth);
    minimap->headingIndicator = Wrapper<OE::Transform>(arrow->GetTransform());
}

}  // namespace RaceMinimapData
