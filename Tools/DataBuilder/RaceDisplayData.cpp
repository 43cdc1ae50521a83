#include "Tools/DataBuilder/RaceDisplayData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/UI/RaceMinimap.h"
#include "Scripts/Racing/UI/RaceProgress.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceTrack.h"

namespace RaceDisplayData {

namespace {

namespace OE = OrvaneEngine;

constexpr ColorRGBA32 kGround{30, 60, 40, 150};
constexpr ColorRGBA32 kRoad{200, 200, 210, 255};
constexpr ColorRGBA32 kEdge{235, 235, 235, 255};
constexpr ColorRGBA32 kLine{255, 255, 255, 255};
// The player's blue and the others' red, as their cars' paint.
constexpr ColorRGBA32 kPlayerColour{40, 90, 230, 255};
constexpr ColorRGBA32 kOpponentColour{230, 50, 40, 255};
constexpr ColorRGBA32 kEliminatedColour{120, 120, 120, 255};
constexpr ColorRGBA32 kBarColour{230, 230, 230, 220};
constexpr int kIconSide = 9;
constexpr float kIconMiddle = kIconSide / 2.0f;
constexpr int kMarkerSide = 10;
constexpr int kBarThickness = 4;
constexpr int kLapMarkWidth = 2;
constexpr int kLapMarkHeight = 12;
// The bar and the markers in the progress bar's area.
constexpr float kBarY = 10.0f;
constexpr float kBarX = 10.0f;
constexpr float kMarkerY = 7.0f;
constexpr float kLapMarkY = 6.0f;
// The road's edge band on the map, metres.
constexpr float kEdgeBand = 1.0f;

template <class T>
T* Wrapper(Object* object)
{
    return static_cast<T*>(ObjectToScriptWrapper(object));
}

template <class T>
T* ScriptOf(ScriptBehaviour* component)
{
    return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
}

RaceTextures::Image Blank(int width, int height)
{
    RaceTextures::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

// Pixel (x, y) counted from the image's top (its row 0 is its bottom).
void Put(RaceTextures::Image& image, int x, int y, ColorRGBA32 c)
{
    uint8_t* p = &image.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
    p[0] = c.Red();
    p[1] = c.Green();
    p[2] = c.Blue();
    p[3] = c.Alpha();
}

RaceTextures::Image Filled(int width, int height, ColorRGBA32 c)
{
    RaceTextures::Image image = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Put(image, x, y, c);
    return image;
}

// An arrow pointing up (the heading of a racer at yaw 0 on the map).
RaceTextures::Image Arrow(ColorRGBA32 c)
{
    RaceTextures::Image image = Blank(kIconSide, kIconSide);
    for (int y = 0; y < kIconSide; ++y)
    {
        const int half = y / 2;
        for (int x = kIconSide / 2 - half; x <= kIconSide / 2 + half; ++x)
            Put(image, x, y, c);
    }
    return image;
}

// A round marker with a white rim.
RaceTextures::Image Disc(ColorRGBA32 c)
{
    RaceTextures::Image image = Blank(kMarkerSide, kMarkerSide);
    const float middle = kMarkerSide / 2.0f;
    for (int y = 0; y < kMarkerSide; ++y)
        for (int x = 0; x < kMarkerSide; ++x)
        {
            const float d = std::hypot(x + 0.5f - middle, y + 0.5f - middle);
            if (d <= middle)
                Put(image, x, y, d > middle - 1.5f ? kLine : c);
        }
    return image;
}

// The distance from the ground point (x, z) to the track's centre line:
// the two straights at x = 0 and x = 2 kRadius, joined by the bends about
// (kRadius, 0) and (kRadius, kStraight).
float FromCentreLine(float x, float z)
{
    using namespace RaceTrack;
    if (z > kStraight)
        return std::fabs(std::hypot(x - kRadius, z - kStraight) - kRadius);
    if (z < 0.0f)
        return std::fabs(std::hypot(x - kRadius, z) - kRadius);
    return std::min(std::fabs(x), std::fabs(x - 2.0f * kRadius));
}

OE::Texture* AddTexture(RaceLook& look, const char* name, const RaceTextures::Image& image)
{
    return Wrapper<OE::Texture>(look.Texture(name, image, false));
}

void AddProgressBar(const Scene& scene)
{
    auto* bar = ScriptOf<Racing::RaceProgress>(scene.script(scene.raceManagerHost, "RaceProgress", "Racing"));
    if (bar == nullptr)
        return;
    bar->orientation = 1;
    bar->placement = 1;
    bar->areaWidth = kBarAreaWidth;
    bar->areaHeight = kBarAreaHeight;
    bar->bottomOffset = kBarBottomOffset;
    bar->barLength = kBarLength;
    bar->barX = kBarX;
    bar->barY = kBarY;
    bar->trackTexture = AddTexture(scene.look, "Progress bar", Filled(16, kBarThickness, kBarColour));
    bar->lapMarkTexture = AddTexture(scene.look, "Progress lap mark", Filled(kLapMarkWidth, kLapMarkHeight, kLine));
    bar->lapMarkY = kLapMarkY;
    bar->playerMarker = AddTexture(scene.look, "Progress player", Disc(kPlayerColour));
    bar->opponentMarker = AddTexture(scene.look, "Progress opponent", Disc(kOpponentColour));
    bar->eliminatedMarker = AddTexture(scene.look, "Progress eliminated", Disc(kEliminatedColour));
    bar->markerY = kMarkerY;
}

void AddMinimap(const Scene& scene)
{
    auto* map = ScriptOf<Racing::RaceMinimap>(scene.script(scene.raceManagerHost, "RaceMinimap", "Racing"));
    if (map == nullptr)
        return;
    map->mapSize = static_cast<float>(kMapSide);
    map->windowRect = OE::Rect(Racing::RaceMinimap::kWindowX, Racing::RaceMinimap::kWindowY, map->mapSize,
                               map->mapSize);
    map->mapTexture = AddTexture(scene.look, "Minimap", MapImage());
    map->playerIcon = AddTexture(scene.look, "Minimap player", Arrow(kPlayerColour));
    map->aiIcons = Array<OE::Texture*>::New(1);
    (*map->aiIcons)[0] = AddTexture(scene.look, "Minimap opponent", Arrow(kOpponentColour));
    map->calibrationA = OE::Vector2(kMapLeft, kMapTop);
    map->calibrationB = OE::Vector2(kMapLeft, kMapTop + static_cast<float>(kMapSide));
    map->showCalibration = false;
    // The references stand where the calibration points lie on the ground:
    // A at (0, kMapSide) and B at the origin.
    GameObject* holder = scene.node(Racing::RaceMinimap::kMapObjectName, nullptr);
    scene.node(Racing::RaceMinimap::kMapReferenceAName, holder)
        ->GetTransform()
        ->SetLocalPosition({0.0f, 0.0f, static_cast<float>(kMapSide)});
    scene.node(Racing::RaceMinimap::kMapReferenceBName, holder);
}

}  // namespace

RaceTextures::Image MapImage()
{
    RaceTextures::Image image = Blank(kMapSide, kMapSide);
    const float lineZ = RaceTrack::kLineZ;
    for (int y = 0; y < kMapSide; ++y)
        for (int x = 0; x < kMapSide; ++x)
        {
            // The ground under the pixel's centre (one pixel a metre), half
            // an icon up and left: an icon's corner stands on its racer's
            // point, so its middle is over the racer's place on the road.
            const float worldX = x + 0.5f - kIconMiddle - kMapLeft;
            const float worldZ = kMapSide - (y + 0.5f - kIconMiddle - kMapTop);
            const float d = FromCentreLine(worldX, worldZ);
            ColorRGBA32 c = kGround;
            if (d <= RaceTrack::kHalfWidth)
                c = d > RaceTrack::kHalfWidth - kEdgeBand ? kEdge : kRoad;
            if (d <= RaceTrack::kHalfWidth && std::fabs(worldX) <= RaceTrack::kHalfWidth &&
                std::fabs(worldZ - lineZ) < 1.0f)
                c = kLine;
            Put(image, x, y, c);
        }
    return image;
}

void Add(const Scene& scene)
{
    if (scene.raceManagerHost == nullptr)
        return;
    scene.script(scene.raceManagerHost, "RaceUI", "Racing");
    scene.script(scene.raceManagerHost, "RaceHudCountdown", "Racing");
    AddProgressBar(scene);
    AddMinimap(scene);
}

}  // namespace RaceDisplayData
