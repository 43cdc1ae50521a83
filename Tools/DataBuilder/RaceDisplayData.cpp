#include "Tools/DataBuilder/RaceDisplayData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/UI/RaceMinimap.h"
#include "Scripts/Racing/UI/RaceProgress.h"
#include "Scripts/Racing/UI/RaceUI.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DefaultSkin.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceTrack.h"

namespace RaceDisplayData {

namespace {

namespace OE = OrvaneEngine;

constexpr ColorRGBA32 kGround{30, 60, 40, 150};
constexpr ColorRGBA32 kRoad{200, 200, 210, 255};
constexpr ColorRGBA32 kEdge{235, 235, 235, 255};
constexpr ColorRGBA32 kLine{255, 255, 255, 255};
// The player's cyan and the others' orange: colours of nothing else on the
// screen (checks of the frames look for the player's blue car and the
// banner's red letters).
constexpr ColorRGBA32 kPlayerColour{0, 230, 255, 255};
constexpr ColorRGBA32 kOpponentColour{255, 150, 30, 255};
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
// The HUD's text: a light blue that shows on the sky, where most of it
// sits, and on the road. It is of the sky's kind (blue above green above a
// red of at least 100), so its smoothed edges against the sky are no edges
// of the scene to the checks of the frames; and its blue stays within 45 of
// its green, so its edges over the red banner and kerbs blend to nothing
// those checks take for the signal board's magenta. The labels draw it as
// set.
const ColorRGBA kHudText(179 / 255.0f, 212 / 255.0f, 237 / 255.0f, 1.0f);
// The road's edge band on the map, metres.
constexpr float kEdgeBand = 1.0f;

using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;

RaceTextures::Image Filled(int width, int height, ColorRGBA32 c)
{
    RaceTextures::Image image = RaceTextures::Image::Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.PutFromTop(x, y, c);
    return image;
}

// An arrow pointing up (the heading of a racer at yaw 0 on the map).
RaceTextures::Image Arrow(ColorRGBA32 c)
{
    RaceTextures::Image image = RaceTextures::Image::Blank(kIconSide, kIconSide);
    for (int y = 0; y < kIconSide; ++y)
    {
        const int half = y / 2;
        for (int x = kIconSide / 2 - half; x <= kIconSide / 2 + half; ++x)
            image.PutFromTop(x, y, c);
    }
    return image;
}

// A round marker with a white rim.
RaceTextures::Image Disc(ColorRGBA32 c)
{
    RaceTextures::Image image = RaceTextures::Image::Blank(kMarkerSide, kMarkerSide);
    const float middle = kMarkerSide / 2.0f;
    for (int y = 0; y < kMarkerSide; ++y)
        for (int x = 0; x < kMarkerSide; ++x)
        {
            const float d = std::hypot(x + 0.5f - middle, y + 0.5f - middle);
            if (d <= middle)
                image.PutFromTop(x, y, d > middle - 1.5f ? kLine : c);
        }
    return image;
}

OE::Texture* AddTexture(RaceLook& look, const char* name, const RaceTextures::Image& image)
{
    return Wrapper<OE::Texture>(look.Texture(name, image, false));
}

// A copy of the style under the name: without a background in every state
// when bare; in the HUD's text colour and on one line when a label (the
// HUD's narrow position labels would wrap their suffix under the number).
OE::GUIStyle* Restyled(OE::GUIStyle* style, const char* name, bool bare, bool label)
{
    OE::GUIStyle* copy = OE::GUIStyle::New(style);
    copy->set_name(ScriptString::NewUtf8(name));
    auto& record = *static_cast<::GUIStyle*>(copy->m_Ptr);
    for (GUIStyleState& state : record.states)
    {
        if (bare)
            state.background = 0;
        if (label)
            state.textColor = kHudText;
    }
    if (label)
        record.wordWrap = false;
    return copy;
}

// The HUD's skin (see kHudSkinName), a script object on the default skin's
// script; null without the default skin.
OE::GUISkin* AddHudSkin(const Scene& scene)
{
    const char* builtin = BuiltinResourceTable::kDefaultResourcesPath;
    auto* defaultComponent = dynamic_cast<ScriptBehaviour*>(
        PPtr<Object>(scene.builder.InstanceIDFor(builtin, kDefaultSkinLocalID)).Resolve());
    auto* base = defaultComponent == nullptr ? nullptr
                                             : static_cast<OE::GUISkin*>(defaultComponent->GetScriptObject());
    if (base == nullptr)
        return nullptr;
    // In the level's shared assets: a level keeps no component without a
    // game object.
    const std::string file = SharedAssetsFileName(0);
    scene.builder.AddExternal(scene.fileName, file);
    scene.builder.AddExternal(file, builtin);
    auto* component = scene.builder.Create<ScriptBehaviour>(file, ClassIDs::ScriptBehaviour);
    if (component == nullptr)
        return nullptr;
    component->SetName(kHudSkinName);
    component->SetScript(scene.builder.InstanceIDFor(builtin, kDefaultSkinScriptLocalID), nullptr);
    auto* skin = static_cast<OE::GUISkin*>(component->GetScriptObject());
    if (skin == nullptr)
        return nullptr;
    skin->m_Font = base->m_Font;
    for (int32_t slot = 0; slot < OE::GUISkin::kSlotCount; ++slot)
        skin->*OE::GUISkin::SlotMember(slot) = base->*OE::GUISkin::SlotMember(slot);
    // The HUD's countdown and banner texts take the label slot's style.
    skin->m_Label = Restyled(base->get_label(), "label", false, true);
    using HUD = Racing::RaceUI;
    const char* windows[] = {HUD::kStandingsWindowStyle, HUD::kLapWindowStyle, HUD::kCountdownWindowStyle,
                             HUD::kLightsWindowStyle, Racing::RaceMinimap::kMapWindowStyle};
    const char* labels[] = {HUD::kValueLabelStyle, HUD::kNameLabelStyle, HUD::kCaptionLabelStyle};
    constexpr int32_t kWindowCount = static_cast<int32_t>(std::size(windows));
    constexpr int32_t kLabelCount = static_cast<int32_t>(std::size(labels));
    skin->m_CustomStyles = Array<OE::GUIStyle*>::New(kWindowCount + kLabelCount);
    for (int32_t i = 0; i < kWindowCount; ++i)
        (*skin->m_CustomStyles)[static_cast<uintptr_t>(i)] = Restyled(base->get_window(), windows[i], true, false);
    for (int32_t i = 0; i < kLabelCount; ++i)
        (*skin->m_CustomStyles)[static_cast<uintptr_t>(kWindowCount + i)] =
            Restyled(base->get_label(), labels[i], false, true);
    skin->BuildStyleCache();
    return skin;
}

void AddHud(const Scene& scene, OE::GUISkin* skin)
{
    auto* hud = ScriptOf<Racing::RaceUI>(scene.script(scene.raceManagerHost, "RaceUI", "Racing"));
    if (hud != nullptr)
        hud->guiSkin = skin;
    scene.script(scene.raceManagerHost, "RaceHudCountdown", "Racing");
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

void AddMinimap(const Scene& scene, OE::GUISkin* skin)
{
    auto* map = ScriptOf<Racing::RaceMinimap>(scene.script(scene.raceManagerHost, "RaceMinimap", "Racing"));
    if (map == nullptr)
        return;
    map->guiSkin = skin;
    map->mapSize = static_cast<float>(kMapSide);
    map->windowRect = OE::Rect(Racing::RaceMinimap::kWindowX, Racing::RaceMinimap::kWindowY, map->mapSize,
                               map->mapSize);
    map->mapTexture = AddTexture(scene.look, "Minimap", MapImage());
    map->playerIcon = AddTexture(scene.look, "Minimap player", Arrow(kPlayerColour));
    map->aiIcons = Array<OE::Texture*>::New(1);
    (*map->aiIcons)[0] = AddTexture(scene.look, "Minimap opponent", Arrow(kOpponentColour));
    map->calibrationA = OE::Vector2(kMapLeft, kMapTop);
    map->calibrationB = OE::Vector2(kMapLeft, kMapTop + kMapSide * kMapScale);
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
    RaceTextures::Image image = RaceTextures::Image::Blank(kMapSide, kMapSide);
    const float lineZ = RaceTrack::kLineZ;
    for (int y = 0; y < kMapSide; ++y)
        for (int x = 0; x < kMapSide; ++x)
        {
            // The ground under the pixel's centre, half
            // an icon up and left: an icon's corner stands on its racer's
            // point, so its middle is over the racer's place on the road.
            const float worldX = (x + 0.5f - kIconMiddle - kMapLeft) / kMapScale;
            const float worldZ = kMapSide - (y + 0.5f - kIconMiddle - kMapTop) / kMapScale;
            const float d = RaceTrack::FromCentreLine(worldX, worldZ);
            ColorRGBA32 c = kGround;
            if (d <= RaceTrack::kHalfWidth)
                c = d > RaceTrack::kHalfWidth - kEdgeBand ? kEdge : kRoad;
            if (d <= RaceTrack::kHalfWidth && std::fabs(worldX) <= RaceTrack::kHalfWidth &&
                std::fabs(worldZ - lineZ) < 1.0f)
                c = kLine;
            image.PutFromTop(x, y, c);
        }
    return image;
}

void Add(const Scene& scene)
{
    if (scene.raceManagerHost == nullptr)
        return;
    OE::GUISkin* skin = AddHudSkin(scene);
    AddHud(scene, skin);
    AddProgressBar(scene);
    AddMinimap(scene, skin);
}

}  // namespace RaceDisplayData
