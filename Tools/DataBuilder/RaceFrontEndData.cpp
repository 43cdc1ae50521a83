#include "Tools/DataBuilder/RaceFrontEndData.h"

#include <string>
#include <vector>

#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/PressState.h"
#include "Scripts/FrontEnd/TouchTiltInput.h"
#include "Scripts/FrontEnd/RaceResultsScreen.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/UI/PelkAnchor.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/OptionsData.h"
#include "Tools/DataBuilder/RaceMinimapData.h"

namespace RaceFrontEndData {

namespace {

namespace OE = OrvaneEngine;
using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;
using Align = Pelk::PelkText::Alignment;
using Side = Pelk::PelkAnchor::AnchorSide;

const char* const kToolkit = "Pelk";
const char* const kFrontEnd = "FrontEnd";

// The HUD's corners follow the screen's (anchored to the interface
// camera's view), each group laid out from its corner (x right, y up) so
// that it fits a screen of 480 x 320 pixels and stays in its corner on a
// larger one: top left the position and the lap (below the title and the
// overlay canvas's row) and the minimap under them, top right the timers
// (below the options button), bottom right the speed (above the pedals),
// the driving buttons in the lower corners. The countdown, the banner, the
// wrong-way indicator and the results stay in the middle. The texts' sizes
// in pixels.
constexpr int kCaptionSize = 16;
constexpr int kNumberSize = 30;
constexpr int kDigitSize = 120;
constexpr int kTitleSize = 40;
constexpr int kStarSize = 72;
constexpr int kCountdownDigits = 4;
constexpr int kStarCount = 3;
// A countdown digit fades out over a second of real time once shown.
constexpr float kDigitFade = 0.9f;
// The race-type banner shows for a while, then fades out.
constexpr float kBannerShown = 1.5f;
constexpr float kBannerFade = 1.5f;
// A star grows from a fifth of its size; its glow is drawn larger behind it.
constexpr float kStarGrow = 0.35f;
constexpr float kGlowScale = 1.35f;
constexpr ColorRGBA32 kGlowColor{255, 240, 150, 110};
constexpr ColorRGBA32 kWrongWayColor{255, 60, 40, 255};
constexpr ColorRGBA32 kResultsInside{16, 22, 36, 230};
constexpr ColorRGBA32 kMenuButtonColor{48, 110, 200, 255};
// The driving buttons: squares in the screen's lower corners, half
// see-through, their centres this far from the corner's sides.
constexpr int kDrivingButtonSide = 60;
constexpr float kDrivingButtonOuter = 40;
constexpr float kDrivingButtonInner = 110;
constexpr float kDrivingButtonY = 40;
constexpr ColorRGBA32 kDrivingButtonColor{255, 255, 255, 110};
// The options' sheet covers the largest screen the race is laid out for;
// they are drawn over every other widget.
constexpr int kOptionsSheetWidth = 960;
constexpr int kOptionsSheetHeight = 540;
constexpr int kOptionsDepth = 20;
// The minimap's centre from the top-left corner.
constexpr float kMinimapX = 8 + RaceMinimapData::kSide / 2.0f;
constexpr float kMinimapY = -116 - RaceMinimapData::kSide / 2.0f;
// The frame-rate read-out: a GUI text at the bottom's middle, between the
// driving buttons.
constexpr ColorRGBA32 kFrameRateColor{120, 255, 120, 255};
constexpr int kFrameRateFontSize = 14;
constexpr float kFrameRateMargin = 6.0f;
// GUI text anchor and alignment: lower centre, centred.
constexpr int16_t kLowerCentre = 7;
constexpr int16_t kCentred = 1;

using RaceHudData::ToColor;

class ScreensBuilder {
public:
    explicit ScreensBuilder(const Scene& scene) : m_Scene(scene)
    {
        m_Font = static_cast<::Font*>(
            scene.builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font));
    }

    void Build()
    {
        if (m_Scene.interface.root == nullptr || m_Scene.interface.camera == nullptr)
            return;
        BuildTrackSetup();
        m_Scene.script(Node("Progress store", nullptr, false), "ProgressStore", kFrontEnd);
        GameObject* screen = Node("Race screen", m_Scene.interface.root);
        GameObject* hud = Node("Race HUD", screen);
        GameObject* results = BuildResults(screen);
        auto* raceScreen = ScriptOf<::FrontEnd::RaceScreen>(m_Scene.script(screen, "RaceScreen", kFrontEnd));
        const Corners corners = BuildCorners(hud);
        GameObject* banner = BuildHud(hud, corners, raceScreen);
        if (raceScreen != nullptr)
            raceScreen->resultsPanel = Wrapper<OE::GameObject>(results);
        BuildUIManager(screen);
        BuildController(hud, banner);
        if (m_Scene.gameLevels) {
            BuildDrivingInput(hud, corners);
            BuildOptions(screen, corners.topRight);
            if (m_Scene.look != nullptr)
                RaceMinimapData::Add(m_Scene, *m_Scene.look, Placed(corners.topLeft, "Minimap", kMinimapX, kMinimapY));
            BuildFrameRate();
        }
        if (m_Scene.raceManager != nullptr)
            m_Scene.raceManager->endRaceWhenPlayerFinishes = true;
    }

private:
    // A node of the interface layer unless it is a scene-wide one.
    GameObject* Node(const char* name, GameObject* parent, bool interface = true)
    {
        return RaceHudData::InterfaceNode(m_Scene.node, name, parent, interface);
    }

    static void Place(GameObject* go, float x, float y)
    {
        go->GetTransform()->SetLocalPosition({x, y, 0});
    }

    GameObject* Placed(GameObject* parent, const char* name, float x, float y)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        return go;
    }

    // The HUD's corners: objects the toolkit's anchor keeps at the corners
    // of the interface camera's view, again after every change of the
    // screen's size.
    struct Corners {
        GameObject* topLeft;
        GameObject* topRight;
        GameObject* bottomLeft;
        GameObject* bottomRight;
    };
    Corners BuildCorners(GameObject* hud)
    {
        return {Corner(hud, "Top left", Side::AtTopLeft), Corner(hud, "Top right", Side::AtTopRight),
                Corner(hud, "Bottom left", Side::AtBottomLeft), Corner(hud, "Bottom right", Side::AtBottomRight)};
    }
    GameObject* Corner(GameObject* hud, const char* name, Side side)
    {
        GameObject* go = Node(name, hud);
        if (auto* anchor = ScriptOf<Pelk::PelkAnchor>(m_Scene.script(go, "PelkAnchor", kToolkit)))
            anchor->side = side;
        return go;
    }

    // The frame-rate counter on a GUI text of its own (drawn by the race
    // camera's GUI layer, as the title is).
    void BuildFrameRate()
    {
        GameObject* go = Node("Frame rate", nullptr, false);
        go->GetTransform()->SetLocalPosition({0.5f, 0, 0});
        auto* text = m_Scene.builder.Create<GUIText>(m_Scene.fileName, ClassIDs::GUIText);
        go->AddComponentInternal(text);
        text->Reset();
        text->SetColor(kFrameRateColor);
        text->SetFontSize(kFrameRateFontSize);
        text->SetAnchor(kLowerCentre);
        text->SetAlignment(kCentred);
        text->SetPixelOffset({0, kFrameRateMargin});
        m_Scene.script(go, "FrameRateCounter", kFrontEnd);
    }

    Pelk::UILabel* Label(GameObject* parent, const char* name, const char* text, float x, float y, int size,
                         ColorRGBA32 colour, Align alignment = Align::Center)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        return LabelOn(go, text, size, colour, alignment);
    }

    Pelk::UILabel* LabelOn(GameObject* go, const char* text, int size, ColorRGBA32 colour,
                           Align alignment = Align::Center)
    {
        Pelk::UILabel* label = AddLabel(m_Scene.builder, m_Scene.script, go, text, size, colour);
        if (label != nullptr)
            label->alignment = alignment;
        return label;
    }

    // Minutes, seconds and hundredths from x rightwards, with the two
    // separators as the timer's extra widgets.
    struct Timer {
        Pelk::UILabel* minutes;
        Pelk::UILabel* seconds;
        Pelk::UILabel* hundredths;
        Array<Pelk::PelkWidget*>* extras;
    };
    Timer TimerLabels(GameObject* parent, const char* name, float x, float y)
    {
        const float step = kNumberSize * 1.6f;
        const std::string prefix = name;
        Timer timer{Label(parent, (prefix + " minutes").c_str(), "00", x, y, kNumberSize, kTextColor),
                    Label(parent, (prefix + " seconds").c_str(), "00", x + step, y, kNumberSize, kTextColor),
                    Label(parent, (prefix + " hundredths").c_str(), "00", x + 2 * step, y, kNumberSize, kTextColor),
                    Array<Pelk::PelkWidget*>::New(2)};
        (*timer.extras)[0] = Label(parent, (prefix + " colon").c_str(), ":", x + step / 2, y, kNumberSize, kTextColor);
        (*timer.extras)[1] = Label(parent, (prefix + " dot").c_str(), ".", x + 1.5f * step, y, kNumberSize, kTextColor);
        return timer;
    }

    // The HUD: position and racers top left, lap and laps beside them,
    // the timers top right, the speed bottom right (each group from its
    // corner), the countdown, the wrong-way indicator and the race-type
    // banner in the middle. Returns the banner.
    GameObject* BuildHud(GameObject* hud, const Corners& corners, ::FrontEnd::RaceScreen* screen)
    {
        GameObject* topLeft = corners.topLeft;
        Label(topLeft, "Position caption", "POS", 40, -62, kCaptionSize, kCaptionColor);
        Pelk::UILabel* position = Label(topLeft, "Position", "0", 15, -90, kNumberSize, kTextColor);
        Label(topLeft, "Position slash", "/", 40, -90, kNumberSize, kTextColor);
        Pelk::UILabel* racers = Label(topLeft, "Racers", "0", 65, -90, kNumberSize, kTextColor);
        Label(topLeft, "Lap caption", "LAP", 130, -62, kCaptionSize, kCaptionColor);
        Pelk::UILabel* lap = Label(topLeft, "Lap", "0", 105, -90, kNumberSize, kTextColor);
        Label(topLeft, "Lap slash", "/", 130, -90, kNumberSize, kTextColor);
        Pelk::UILabel* laps = Label(topLeft, "Laps", "0", 155, -90, kNumberSize, kTextColor);
        GameObject* topRight = corners.topRight;
        Label(topRight, "Time caption", "TIME", -82, -48, kCaptionSize, kCaptionColor);
        const Timer race = TimerLabels(topRight, "Race time", -130, -74);
        Label(topRight, "Lap time caption", "LAP TIME", -82, -104, kCaptionSize, kCaptionColor);
        const Timer lapTime = TimerLabels(topRight, "Lap time", -130, -128);
        Pelk::UILabel* speed =
            Label(corners.bottomRight, "Speed", "0", -90, 100, kNumberSize + 10, kTextColor, Align::Right);
        Label(corners.bottomRight, "Speed unit", "km/h", -30, 95, kCaptionSize, kCaptionColor);
        GameObject* countdown = Node("Countdown", hud);
        Array<OE::GameObject*>* digits = Array<OE::GameObject*>::New(kCountdownDigits);
        for (int v = 1; v <= kCountdownDigits; ++v)
            (*digits)[static_cast<uintptr_t>(v - 1)] = CountdownDigit(countdown, v);
        GameObject* indicator = Node("Wrong way", hud);
        Label(indicator, "Wrong way text", "WRONG WAY", 0, 100, kNumberSize, kWrongWayColor);
        m_Inactive.push_back(indicator);
        GameObject* banner = Node("Race type banner", hud);
        // Between the start line's banner and the car's roof.
        Place(banner, 0, 95);
        LabelOn(banner, "RACE", kTitleSize, kTextColor);
        // The controller plays the banner's tween from the start.
        FadeOut(banner, kBannerShown, kBannerFade);
        m_Inactive.push_back(banner);
        if (screen == nullptr)
            return banner;
        screen->countdownDigits = digits;
        screen->countdownPanel = Wrapper<OE::GameObject>(countdown);
        screen->positionLabel = position;
        screen->racersLabel = racers;
        screen->lapLabel = lap;
        screen->lapsLabel = laps;
        screen->timerMinutes = race.minutes;
        screen->timerSeconds = race.seconds;
        screen->timerHundredths = race.hundredths;
        screen->timerExtras = race.extras;
        screen->lapMinutes = lapTime.minutes;
        screen->lapSeconds = lapTime.seconds;
        screen->lapHundredths = lapTime.hundredths;
        screen->lapExtras = lapTime.extras;
        screen->speedLabel = speed;
        screen->indicator = Wrapper<OE::GameObject>(indicator);
        return banner;
    }

    // A tween that fades the object's widget out after the delay.
    void FadeOut(GameObject* go, float delay, float duration)
    {
        if (auto* fade = ScriptOf<Pelk::PelkTweenAlpha>(m_Scene.script(go, "PelkTweenAlpha", kToolkit))) {
            fade->from = 1.0f;
            fade->to = 0.0f;
            fade->delay = delay;
            fade->duration = duration;
        }
    }

    // The digit of value v in the screen's middle, fading out once shown.
    OE::GameObject* CountdownDigit(GameObject* panel, int v)
    {
        GameObject* go = Node(("Digit " + std::to_string(v)).c_str(), panel);
        Place(go, 0, 40);
        LabelOn(go, std::to_string(v).c_str(), kDigitSize, kStarColor);
        FadeOut(go, 0.0f, kDigitFade);
        m_Inactive.push_back(go);
        return Wrapper<OE::GameObject>(go);
    }

    // The results panel: a framed sheet with the title, the race time, the
    // finishing position or the time limits, the stars and the next button.
    GameObject* BuildResults(GameObject* screen)
    {
        GameObject* panel = Node("Results", screen);
        m_Inactive.push_back(panel);
        if (Pelk::PelkAtlas* atlas = m_Scene.interface.atlas) {
            GameObject* sheet = Node("Sheet", panel);
            if (auto* sprite = ScriptOf<Pelk::PelkSprite>(m_Scene.script(sheet, "PelkSprite", kToolkit))) {
                sprite->atlas = atlas;
                sprite->spriteName = ScriptString::NewUtf8(RaceHudData::kPanelSprite);
                sprite->spriteType = Pelk::SpriteType::NineSlice;
                sprite->width = kResultsWidth;
                sprite->height = kResultsHeight;
                sprite->color = ToColor(kResultsInside);
                sprite->depth = 5;
            }
        }
        auto* results =
            ScriptOf<::FrontEnd::RaceResultsScreen>(m_Scene.script(panel, "RaceResultsScreen", kFrontEnd));
        Pelk::UILabel* title = Label(panel, "Title", "", 0, 135, kTitleSize, kTextColor);
        Pelk::UILabel* time = Label(panel, "Race time", "", 0, 85, kNumberSize, kTextColor);
        Pelk::UILabel* position = Label(panel, "Position", "", -12, 35, kNumberSize + 6, kTextColor, Align::Right);
        Pelk::UILabel* suffix = Label(panel, "Position suffix", "", 28, 42, kCaptionSize + 4, kTextColor, Align::Left);
        Pelk::UILabel* targets = Label(panel, "Targets", "TARGETS", 0, 40, kCaptionSize, kCaptionColor);
        Pelk::UILabel* limits[kStarCount];
        for (int i = 0; i < kStarCount; ++i)
            limits[i] = Label(panel, ("Limit " + std::to_string(3 - i)).c_str(), "", -150.0f + 150.0f * i, 10,
                              kCaptionSize + 2, kTextColor);
        Array<OE::GameObject*>* stars = Array<OE::GameObject*>::New(kStarCount);
        for (int i = 0; i < kStarCount; ++i)
            (*stars)[static_cast<uintptr_t>(i)] = Star(panel, i);
        GameObject* next = Node("Next", panel);
        Label(next, "Next text", "NEXT", 0, -145, kNumberSize, kCaptionColor);
        if (m_Scene.gameLevels)
            BuildMenuButton(panel);
        if (results == nullptr)
            return panel;
        results->titleLabel = title;
        results->nextButton = Wrapper<OE::GameObject>(next);
        results->positionLabel = position;
        results->positionSuffixLabel = suffix;
        results->targetsHeader = targets;
        results->raceTimeLabel = time;
        results->stars = stars;
        results->threeStarTimeLabel = limits[0];
        results->twoStarTimeLabel = limits[1];
        results->oneStarTimeLabel = limits[2];
        return panel;
    }

    // The results' button back to the menu: a sheet with its caption and a
    // collider, its click calling the menu loader beside it.
    void BuildMenuButton(GameObject* panel)
    {
        GameObject* go = Node("Menu", panel);
        Place(go, kMenuButtonX, kMenuButtonY);
        if (Pelk::PelkAtlas* atlas = m_Scene.interface.atlas) {
            if (auto* sprite = ScriptOf<Pelk::PelkSprite>(m_Scene.script(go, "PelkSprite", kToolkit))) {
                sprite->atlas = atlas;
                sprite->spriteName = ScriptString::NewUtf8(RaceHudData::kWhiteSprite);
                sprite->width = kMenuButtonWidth;
                sprite->height = kMenuButtonHeight;
                sprite->color = ToColor(kMenuButtonColor);
                sprite->depth = 9;
            }
        }
        Label(go, "Menu text", "MENU", 0, 0, kCaptionSize + 4, kTextColor);
        auto* collider = m_Scene.builder.Create<BoxCollider>(m_Scene.fileName, ClassIDs::BoxCollider);
        go->AddComponentInternal(collider);
        collider->SetSize({static_cast<float>(kMenuButtonWidth), static_cast<float>(kMenuButtonHeight), 1});
        auto* loader = m_Scene.script(go, "MenuLoadButton", kFrontEnd);
        auto* button = ScriptOf<Pelk::PelkButton>(m_Scene.script(go, "PelkButton", kToolkit));
        if (button != nullptr && loader != nullptr)
            button->onClick->Add(Pelk::EventDelegate::New(ScriptOf<OE::ScriptBehaviour>(loader),
                                                          ScriptString::NewUtf8("Load")));
    }

    // The on-screen driving buttons in the HUD's lower corners (under the
    // corners' objects), one pressed state each, and the driving input that
    // shows the options' layout of them. Buttons of layouts that never show
    // together share a place.
    void BuildDrivingInput(GameObject* hud, const Corners& corners)
    {
        GameObject* go = Node("Driving input", hud);
        auto* input = ScriptOf<::FrontEnd::TouchTiltInput>(m_Scene.script(go, "TouchTiltInput", kFrontEnd));
        if (input == nullptr)
            return;
        // Inner and outer places from the lower corners.
        constexpr float inner = kDrivingButtonInner;
        constexpr float outer = kDrivingButtonOuter;
        const struct {
            const char* name;
            ::FrontEnd::PressState* ::FrontEnd::TouchTiltInput::*field;
            GameObject* corner;
            float x;
        } buttons[] = {
            {"Left", &::FrontEnd::TouchTiltInput::leftButton, corners.bottomLeft, outer},
            {"Right", &::FrontEnd::TouchTiltInput::rightButton, corners.bottomLeft, inner},
            {"Right auto", &::FrontEnd::TouchTiltInput::rightButtonAuto, corners.bottomLeft, inner},
            {"Throttle", &::FrontEnd::TouchTiltInput::accelButton, corners.bottomRight, -outer},
            {"Throttle alt", &::FrontEnd::TouchTiltInput::accelButtonAlt, corners.bottomRight, -outer},
            {"Brake", &::FrontEnd::TouchTiltInput::brakeButton, corners.bottomRight, -inner},
            {"Brake auto", &::FrontEnd::TouchTiltInput::brakeButtonAuto, corners.bottomRight, -outer},
            {"Brake tilt", &::FrontEnd::TouchTiltInput::brakeButtonTilt, corners.bottomLeft, outer},
            {"Brake tilt alt", &::FrontEnd::TouchTiltInput::brakeButtonTiltAlt, corners.bottomRight, -inner},
            {"Brake auto alt", &::FrontEnd::TouchTiltInput::brakeButtonAutoAlt, corners.bottomLeft, outer},
        };
        for (const auto& button : buttons)
            input->*button.field = PressButton(button.corner, button.name, button.x, kDrivingButtonY);
    }

    // The options over the race, opened by a button in the HUD's top right
    // corner: while they cover the HUD the race is paused, and the driving
    // input shows the new choices at once.
    void BuildOptions(GameObject* screen, GameObject* corner)
    {
        const OptionsData::Scene scene{m_Scene.builder, m_Scene.fileName, m_Scene.interface.atlas,
                                       [this](const char* name, GameObject* parent) { return Node(name, parent); },
                                       m_Scene.script, true};
        OptionsData::Panel options = OptionsData::Add(scene, screen, kOptionsSheetWidth, kOptionsSheetHeight,
                                                      kOptionsDepth);
        OptionsData::AddOpener(scene, options, corner, "Race options", "OPTIONS", kOptionsButtonX, kOptionsButtonY,
                               kOptionsButtonWidth, kOptionsButtonHeight, kOptionsDepth);
        if (options.panel != nullptr)
            m_Inactive.push_back(options.panel);
    }

    ::FrontEnd::PressState* PressButton(GameObject* parent, const char* name, float x, float y)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        if (Pelk::PelkAtlas* atlas = m_Scene.interface.atlas) {
            if (auto* sprite = ScriptOf<Pelk::PelkSprite>(m_Scene.script(go, "PelkSprite", kToolkit))) {
                sprite->atlas = atlas;
                sprite->spriteName = ScriptString::NewUtf8(RaceHudData::kPanelSprite);
                sprite->spriteType = Pelk::SpriteType::NineSlice;
                sprite->width = sprite->height = kDrivingButtonSide;
                sprite->color = ToColor(kDrivingButtonColor);
                sprite->depth = 6;
            }
        }
        auto* collider = m_Scene.builder.Create<BoxCollider>(m_Scene.fileName, ClassIDs::BoxCollider);
        go->AddComponentInternal(collider);
        collider->SetSize({static_cast<float>(kDrivingButtonSide), static_cast<float>(kDrivingButtonSide), 1});
        return ScriptOf<::FrontEnd::PressState>(m_Scene.script(go, "PressState", kFrontEnd));
    }

    // Star i of the results: a gold star that grows in, its glow behind it.
    OE::GameObject* Star(GameObject* panel, int i)
    {
        GameObject* star = Node(("Star " + std::to_string(i + 1)).c_str(), panel);
        Place(star, -110.0f + 110.0f * i, -55);
        GameObject* glow = Node("Glow", star);
        glow->GetTransform()->SetLocalScale({kGlowScale, kGlowScale, 1});
        if (Pelk::UILabel* halo = Label(glow, "Glow text", kStarText, 0, 0, kStarSize, kGlowColor))
            halo->depth = 8;
        m_Inactive.push_back(glow);
        Label(star, "Star text", kStarText, 0, 0, kStarSize, kStarColor);
        if (auto* grow = ScriptOf<Pelk::PelkTweenScale>(m_Scene.script(star, "PelkTweenScale", kToolkit))) {
            grow->from = OE::Vector3(0.2f, 0.2f, 1.0f);
            grow->to = OE::Vector3(1.0f, 1.0f, 1.0f);
            grow->duration = kStarGrow;
            grow->method = Pelk::PelkTweener::Method::EaseOut;
            grow->set_enabled(false);
        }
        m_Inactive.push_back(star);
        return Wrapper<OE::GameObject>(star);
    }

    // The UI manager on the interface layer (its input camera is the
    // interface camera), with the race screen as its only screen.
    void BuildUIManager(GameObject* screen)
    {
        m_Scene.script(m_Scene.interface.camera, "UICamera", kToolkit);
        GameObject* go = Node("UI manager", m_Scene.interface.root);
        m_Scene.script(go, "MarkerBehaviour", kFrontEnd);
        auto* manager = ScriptOf<::FrontEnd::GameUIManager>(m_Scene.script(go, "GameUIManager", kFrontEnd));
        if (manager == nullptr)
            return;
        manager->screens = Array<OE::GameObject*>::New(1);
        (*manager->screens)[0] = Wrapper<OE::GameObject>(screen);
    }

    void BuildController(GameObject* hud, GameObject* banner)
    {
        GameObject* go = Node("Race scene controller", nullptr, false);
        auto* controller =
            ScriptOf<::FrontEnd::RaceSceneController>(m_Scene.script(go, "RaceSceneController", kFrontEnd));
        if (controller == nullptr)
            return;
        controller->hudPanel = Wrapper<OE::GameObject>(hud);
        controller->raceRoot = Wrapper<OE::GameObject>(Node("Race root", nullptr, false));
        controller->startObject = Wrapper<OE::GameObject>(Node("Start", nullptr, false));
        controller->raceTypeBanner = Wrapper<OE::GameObject>(banner);
    }

    // The race as level 0: a race against the scene's other cars over its
    // laps, on a track entry whose root is an empty object (the track is
    // always there).
    void BuildTrackSetup()
    {
        ScriptBehaviour* component = m_Scene.trackSetup;
        if (component == nullptr)
            component = m_Scene.script(Node("Track setup", nullptr, false), "TrackSetup", kFrontEnd);
        GameObject* go = component == nullptr ? nullptr : component->GetGameObjectPtr();
        auto* setup = ScriptOf<::FrontEnd::TrackSetup>(component);
        if (m_Scene.gameLevels) {
            FillTrackSetup(setup, Node("Level track", go, false), m_Scene.cars - 1, m_Scene.laps);
            return;
        }
        if (setup == nullptr)
            return;
        auto* track = ::FrontEnd::TrackEntry::New();
        track->root = Wrapper<OE::GameObject>(Node("Level track", go, false));
        setup->tracks = Array<::FrontEnd::TrackEntry*>::New(1);
        (*setup->tracks)[0] = track;
        auto* level = ::FrontEnd::TrackLevelConfig::New();
        level->mode = 0;
        level->aiCount = m_Scene.cars - 1;
        level->laps = m_Scene.laps;
        setup->levels = Array<::FrontEnd::TrackLevelConfig*>::New(1);
        (*setup->levels)[0] = level;
    }

public:
    // The objects that load inactive (shown by the screens when needed).
    const std::vector<GameObject*>& Inactive() const { return m_Inactive; }

private:
    const Scene& m_Scene;
    ::Font* m_Font = nullptr;
    std::vector<GameObject*> m_Inactive;
};

}  // namespace

Pelk::UILabel* AddLabel(DataBuilder& builder,
                        const std::function<ScriptBehaviour*(GameObject* go, const char* className,
                                                             const char* nameSpace)>& script,
                        GameObject* go, const char* text, int size, ColorRGBA32 colour)
{
    auto* font = static_cast<::Font*>(builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font));
    auto* label = ScriptOf<Pelk::UILabel>(script(go, "UILabel", kToolkit));
    if (label == nullptr)
        return nullptr;
    label->vectorFont = Wrapper<OE::Font>(font);
    label->text = ScriptString::NewUtf8(text);
    label->fontSize = size;
    label->overflowMethod = Pelk::UILabel::Overflow::GrowBoth;
    label->width = size * 4;
    label->height = size + size / 2;
    label->color = ToColor(colour);
    label->effect = Pelk::UILabel::Effect::DropShadow;
    label->effectColor = OE::Color(0, 0, 0, 0.8f);
    label->effectOffset = OE::Vector2(2, 2);
    label->depth = 10;
    return label;
}

void FillTrackSetup(::FrontEnd::TrackSetup* setup, GameObject* trackRoot, int opponents, int laps)
{
    if (setup == nullptr)
        return;
    auto* track = ::FrontEnd::TrackEntry::New();
    track->root = Wrapper<OE::GameObject>(trackRoot);
    setup->tracks = Array<::FrontEnd::TrackEntry*>::New(1);
    (*setup->tracks)[0] = track;
    setup->levels = Array<::FrontEnd::TrackLevelConfig*>::New(kGameLevels);
    for (int i = 0; i < kGameLevels; ++i) {
        auto* level = ::FrontEnd::TrackLevelConfig::New();
        level->mode = i % 3;
        level->aiCount = level->mode == 2 ? 0 : (i == 0 ? opponents : 1 + i % 5);
        level->laps = i == 0 ? laps : 1 + i / 4;
        // A timed run's limits: 60 s a lap for three stars, then 5 s and 10 s more.
        level->threeStarTime = 60 * level->laps;
        level->twoStarTime = level->threeStarTime + 5;
        level->oneStarTime = level->threeStarTime + 10;
        (*setup->levels)[static_cast<uintptr_t>(i)] = level;
    }
}

void Add(const Scene& scene)
{
    ScreensBuilder screens(scene);
    screens.Build();
    for (GameObject* go : screens.Inactive())
        scene.keepInactive(go);
}

}  // namespace RaceFrontEndData
