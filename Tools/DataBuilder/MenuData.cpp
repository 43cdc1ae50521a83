/*
 * Writes the menu scene's objects and scripts through the callbacks of a Scene and returns the
 * screen rectangles of its buttons. Add runs one MenuBuilder, whose Build makes the interface root
 * and atlas first, then the manager and the objects outside the interface, then the three screens,
 * and last the cover that hangs on the manager. On the way the helpers collect hotspots, buttons
 * by name and the objects that start inactive. A script class that can't be found gives null, and
 * the wiring that depends on it is left out.
 */
#include "Tools/DataBuilder/MenuData.h"

#include <map>

#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/CoinsLabel.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/GarageShop.h"
#include "Scripts/FrontEnd/LevelButton.h"
#include "Scripts/FrontEnd/LevelSelectScreen.h"
#include "Scripts/FrontEnd/ListFiller.h"
#include "Scripts/FrontEnd/LoadingOverlay.h"
#include "Scripts/FrontEnd/PanelOpener.h"
#include "Scripts/FrontEnd/SceneLoadOverlay.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/FrontEnd/ScreenStarter.h"
#include "Scripts/FrontEnd/ShowPanelThenLoad.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweenAlpha.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/OptionsData.h"
#include "Tools/DataBuilder/RaceFrontEndData.h"
#include "Tools/DataBuilder/RaceHudData.h"

namespace MenuData {

namespace {

namespace OE = OrvaneEngine;
using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;

// The script namespaces handed to m_Scene.script along with a class name.
const char* const kToolkit = "Pelk";
const char* const kFrontEnd = "FrontEnd";

const ColorRGBA kClearColor(22 / 255.0f, 34 / 255.0f, 58 / 255.0f, 1);
constexpr ColorRGBA32 kButtonColor{48, 110, 200, 255};
constexpr ColorRGBA32 kSheetColor{30, 46, 78, 255};
constexpr ColorRGBA32 kLockColor{120, 120, 130, 255};
// The scene change's cover dims what lies under it to this share.
constexpr ColorRGBA32 kCoverColor{0, 0, 0, 255};
// The end value of the backdrop's fade. It isn't part of kCoverColor, whose own alpha stays at
// 255.
constexpr float kCoverAlpha = 0.6f;
constexpr int kTitleSize = 36;
constexpr int kTextSize = 18;
constexpr int kSmallSize = 12;
constexpr int kLevelButtons = 4;
constexpr int kStars = 3;
// A switch of screens or panels plays its tweens this long.
constexpr float kStartDelay = 0.05f;
// The scene change's cover fades in and out in this time.
constexpr float kFadeTime = 0.25f;
// The scene change's cover is drawn over every other panel.
constexpr int kOverlayDepth = 100;

// Good for one Build: the lists of hotspots, inactive objects and buttons are only ever added to,
// so a second call would repeat the first one's entries.
class MenuBuilder {
public:
    MenuBuilder(const Scene& scene, int width, int height) : m_Scene(scene), m_Width(width), m_Height(height) {}

    std::vector<Hotspot> Build()
    {
        BuildBackground();
        const RaceHudData::Interface interface = RaceHudData::Add(
            {m_Scene.builder, m_Scene.fileName, nullptr, m_Scene.look, m_Scene.node, m_Scene.script, false});
        // Sheet makes no sprite without the atlas, so this has to be set before the first panel or
        // button is built.
        m_Atlas = interface.atlas;
        if (interface.root == nullptr || interface.camera == nullptr)
            return {};
        m_Scene.script(interface.camera, "UICamera", kToolkit);
        GameObject* ui = Node("UI manager", interface.root);
        m_Scene.script(ui, "MarkerBehaviour", kFrontEnd);
        // Kept in a member because BuildLoadingOverlay and the screens array below both fill in
        // its fields.
        m_Manager = ScriptOf<::FrontEnd::GameUIManager>(m_Scene.script(ui, "GameUIManager", kFrontEnd));
        BuildSceneTransition();
        BuildLevelRecords();
        m_Scene.script(Node("Progress store", nullptr, false), "ProgressStore", kFrontEnd);
        // Kept from the first menu on; the menu loaded again after a race
        // brings a copy that removes itself.
        m_Scene.script(Node("Menu root", nullptr, false), "PersistentMenuRoot", kFrontEnd);
        // Braced initialisers run from left to right, so the screens are built, and their hotspots
        // listed, in the order of their indices: 0 the main menu, 1 the garage, 2 the loading
        // screen. The manager's screens array keeps the same indices.
        GameObject* screens[3] = {BuildMainMenu(interface.root), BuildGarage(interface.root),
                                  BuildLoading(interface.root)};
        BuildLoadingOverlay(interface.root);
        if (m_Manager != nullptr) {
            m_Manager->screens = Array<OE::GameObject*>::New(3);
            for (uintptr_t i = 0; i < 3; ++i)
                (*m_Manager->screens)[i] = Wrapper<OE::GameObject>(screens[i]);
        }
        // The builders above only collect these objects, and this one pass hands them over.
        // Anything added to m_Inactive after the loop would start active. The three screens
        // themselves are not on the list.
        for (GameObject* go : m_Inactive)
            m_Scene.keepInactive(go);
        return m_Hotspots;
    }

private:
    // With interface false the node is one that lies outside the interface, as the menu camera,
    // the scene transition and the progress store do.
    GameObject* Node(const char* name, GameObject* parent, bool interface = true)
    {
        return RaceHudData::InterfaceNode(m_Scene.node, name, parent, interface);
    }

    // The position is relative to the parent, so moving a panel moves all that hangs under it.
    static void Place(GameObject* go, float x, float y) { go->GetTransform()->SetLocalPosition({x, y, 0}); }

    // The screen behind the interface: a camera that clears to the menu's
    // colour and draws nothing else.
    void BuildBackground()
    {
        GameObject* go = Node("Menu camera", nullptr, false);
        auto* camera = m_Scene.builder.Create<Camera>(m_Scene.fileName, ClassIDs::Camera);
        go->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(kClearColor);
        camera->SetCullingMask(0);
        camera->SetDepth(0.0f);
    }

    // Puts the text on a child object of its own, so it can be placed apart from its parent.
    Pelk::UILabel* Label(GameObject* parent, const char* name, const char* text, float x, float y, int size)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        return LabelOn(go, text, size);
    }

    // Puts the text on an object that exists already. The cover's content needs this, since its
    // fade sits on that same object.
    Pelk::UILabel* LabelOn(GameObject* go, const char* text, int size)
    {
        return RaceFrontEndData::AddLabel(m_Scene.builder, m_Scene.script, go, text, size, RaceFrontEndData::kTextColor);
    }

    // A plain rectangle: the atlas's white sprite stretched to the size and tinted. The depths in
    // use are 1 for the panels' backgrounds and the cover, 3 for the cars, 4 for the buttons and 6
    // for the lock. Null when the atlas or the sprite class is missing; callers here ignore the
    // result.
    Pelk::PelkSprite* Sheet(GameObject* go, int width, int height, ColorRGBA32 colour, int depth)
    {
        if (m_Atlas == nullptr)
            return nullptr;
        auto* sprite = ScriptOf<Pelk::PelkSprite>(m_Scene.script(go, "PelkSprite", kToolkit));
        if (sprite == nullptr)
            return nullptr;
        sprite->atlas = m_Atlas;
        sprite->spriteName = ScriptString::NewUtf8(RaceHudData::kWhiteSprite);
        sprite->width = width;
        sprite->height = height;
        sprite->color = RaceHudData::ToColor(colour);
        sprite->depth = depth;
        return sprite;
    }

    // Where a widget of that size centred at (x, y) under the root lies on
    // the screen: one unit a pixel, the root's origin at the screen's centre.
    Hotspot At(const std::string& name, float x, float y, int width, int height) const
    {
        // Turns a centre into the rectangle's low corner. On a 480 by 320 screen the button "Level
        // 0", 100 by 150 at (-165, 10), gives x = 240 - 165 - 50 = 25 and y = 160 + 10 - 75 = 95.
        return {name, m_Width / 2.0f + x - width / 2.0f, m_Height / 2.0f + y - height / 2.0f,
                static_cast<float>(width), static_cast<float>(height)};
    }

    // A button at (x, y) relative to its parent at (ox, oy) under the root:
    // a coloured sheet with its caption, a collider over it, and a click
    // list calling the target's method.
    Pelk::PelkButton* Button(GameObject* parent, const char* name, const char* caption, float x, float y,
                             OE::ScriptBehaviour* target, const char* method, int width = 160, int height = 40)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        Sheet(go, width, height, kButtonColor, 4);
        Label(go, (std::string(name) + " caption").c_str(), caption, 0, 0, kTextSize);
        auto* collider = m_Scene.builder.Create<BoxCollider>(m_Scene.fileName, ClassIDs::BoxCollider);
        go->AddComponentInternal(collider);
        // The collider has the size of the sheet and of the hotspot, so the area that takes a tap,
        // the area seen and the area reported agree.
        collider->SetSize({static_cast<float>(width), static_cast<float>(height), 1});
        auto* button = ScriptOf<Pelk::PelkButton>(m_Scene.script(go, "PelkButton", kToolkit));
        // The method is named by text, so a renamed script method has to be renamed in the calls
        // of Button as well. Without a target the button is still built, with no entry in its
        // click list.
        if (button != nullptr && target != nullptr)
            button->onClick->Add(Pelk::EventDelegate::New(target, ScriptString::NewUtf8(method)));
        // Read once, here: the object and its parents must have their final places by now, as a
        // parent moved later would leave the hotspot behind.
        const Vector3f at = WorldUnder(go);
        m_Hotspots.push_back(At(name, at.x, at.y, width, height));
        // Names have to be unique across the whole menu, since a second button of the same name
        // replaces the first in the map. Hence "Play" on the main menu but "Garage play" in the
        // garage.
        m_Buttons[name] = go;
        return button;
    }

    // Throws std::out_of_range for a name that Button has not been called with yet.
    GameObject* ButtonObject(const std::string& name) { return m_Buttons.at(name); }

    // The object's position under the interface root (every menu object
    // keeps the scale 1).
    static Vector3f WorldUnder(GameObject* go)
    {
        // The loop stops at the object without a parent, so the root's own position is not
        // counted. Local positions are simply added, which holds only while no parent is scaled or
        // rotated.
        Vector3f sum(0, 0, 0);
        for (Transform* t = go->GetTransform(); t != nullptr && t->GetParent() != nullptr; t = t->GetParent())
            sum += t->GetLocalPosition();
        return sum;
    }

    // Plays on its object's activation and, done, calls the method (the
    // screens' entries that no engine message reaches).
    void OnShown(GameObject* go, OE::ScriptBehaviour* target, const char* method)
    {
        auto* tween = ScriptOf<Pelk::PelkTweenScale>(m_Scene.script(go, "PelkTweenScale", kToolkit));
        if (tween == nullptr || target == nullptr)
            return;
        // From and to are equal, so nothing is seen to change: the tween serves as a timer that
        // calls the method 0.05 s after it starts.
        tween->from = tween->to = OE::Vector3(1, 1, 1);
        tween->duration = kStartDelay;
        tween->onFinished->Add(Pelk::EventDelegate::New(target, ScriptString::NewUtf8(method)));
    }

    // The scene transition and its overlay's template: an interface root of
    // its own (its clones outlive the menu) drawn over the menu's, its
    // panels hidden until a change plays them in.
    void BuildSceneTransition()
    {
        GameObject* go = Node("Scene transition", nullptr, false);
        auto* transition = ScriptOf<::FrontEnd::SceneTransition>(m_Scene.script(go, "SceneTransition", kFrontEnd));
        // Made without a parent, so that it is a root beside the menu's interface and not a part
        // of it.
        GameObject* overlay = Node("Scene load overlay", nullptr);
        m_Scene.script(overlay, "PelkRoot", kToolkit);
        if (auto* panel = ScriptOf<Pelk::UIPanel>(m_Scene.script(overlay, "UIPanel", kToolkit)))
            panel->depth = kOverlayDepth;
        auto* load = ScriptOf<::FrontEnd::SceneLoadOverlay>(m_Scene.script(overlay, "SceneLoadOverlay", kFrontEnd));
        GameObject* backdrop = Node("Backdrop", overlay);
        // Four times the screen each way, 1920 by 1280 for 480 by 320, so the cover still reaches
        // the edges when the window has another shape.
        Sheet(backdrop, 4 * m_Width, 4 * m_Height, kCoverColor, 1);
        GameObject* content = Node("Content", overlay);
        Pelk::UILabel* label = LabelOn(content, "Loading", kTextSize);
        // Played in, they fade in; played out, they fade away.
        FadeIn(backdrop, kCoverAlpha);
        // Both fades take kFadeTime and so end together, the backdrop at 0.6 and the text at full
        // alpha.
        FadeIn(content, 1.0f);
        GameObject* extra = Node("Extra", overlay);
        // Only the three panels start inactive. The overlay that holds them and carries the
        // scripts stays active.
        m_Inactive.push_back(backdrop);
        m_Inactive.push_back(content);
        m_Inactive.push_back(extra);
        if (load != nullptr) {
            load->backdrop = Wrapper<OE::GameObject>(backdrop);
            load->contentPanel = Wrapper<OE::GameObject>(content);
            load->extraPanel = Wrapper<OE::GameObject>(extra);
            load->loadingLabel = label;
        }
        // The transition gets the overlay as its template, with the panels and label above already
        // wired into it.
        if (transition != nullptr)
            transition->overlayPrefab = Wrapper<OE::GameObject>(overlay);
    }

    void FadeIn(GameObject* go, float alpha)
    {
        if (auto* fade = ScriptOf<Pelk::PelkTweenAlpha>(m_Scene.script(go, "PelkTweenAlpha", kToolkit))) {
            fade->from = 0.0f;
            fade->to = alpha;
            fade->duration = kFadeTime;
        }
    }

    // The screen switches' cover: two empty panels (shown and hidden at once).
    void BuildLoadingOverlay(GameObject* root)
    {
        // Runs after the manager is made, since the cover and the "not enough coins" panel are
        // both reached through it. If either script is missing, that panel is not built at all.
        GameObject* go = Node("Loading overlay", root);
        auto* overlay = ScriptOf<::FrontEnd::LoadingOverlay>(m_Scene.script(go, "LoadingOverlay", kFrontEnd));
        if (overlay == nullptr || m_Manager == nullptr)
            return;
        overlay->backdrop = Wrapper<OE::GameObject>(Node("Overlay backdrop", go));
        overlay->contentPanel = Wrapper<OE::GameObject>(Node("Overlay content", go));
        m_Manager->loadingOverlay = overlay;
        // Hangs under the interface root and not under the garage, so it doesn't depend on which
        // screen is active.
        GameObject* coins = Node("Coins short", root);
        Label(coins, "Coins short text", "NOT ENOUGH COINS", 0, -120, kTextSize);
        m_Inactive.push_back(coins);
        m_Manager->coinsShortPanel = Wrapper<OE::GameObject>(coins);
    }

    // The level records the level buttons describe.
    void BuildLevelRecords()
    {
        // The records come from the same FillTrackSetup as the race front end's data offers, with
        // an otherwise empty "Menu track" object passed as the track.
        GameObject* go = Node("Track setup", nullptr, false);
        RaceFrontEndData::FillTrackSetup(ScriptOf<::FrontEnd::TrackSetup>(m_Scene.script(go, "TrackSetup", kFrontEnd)),
                                         Node("Menu track", go, false));
    }

    GameObject* BuildMainMenu(GameObject* root)
    {
        GameObject* screen = Node("Main menu", root);
        // The screen object carries the starter script and the panel below it the contents, so the
        // panel can be switched while the screen stays active. The garage and the loading screen
        // are split the same way.
        GameObject* panel = Node("Main panel", screen);
        if (auto* starter = ScriptOf<::FrontEnd::ScreenStarter>(m_Scene.script(screen, "ScreenStarter", kFrontEnd)))
            starter->basePanel = Wrapper<OE::GameObject>(panel);
        Label(panel, "Title", "ORVANE", 0, 100, kTitleSize);
        if (auto* coins = ScriptOf<::FrontEnd::CoinsLabel>(m_Scene.script(panel, "CoinsLabel", kFrontEnd)))
            coins->label = Label(panel, "Coins", "0", 180, 130, kTextSize);
        Label(panel, "Coins caption", "COINS", 120, 130, kSmallSize);
        // Built under the screen and not under the main panel, so that it can be shown while the
        // main panel is hidden.
        GameObject* levels = BuildLevelSelection(screen);
        // The opener has to exist before the button, which takes it as its click target; the panel
        // it opens is filled in afterwards.
        auto* opener = ScriptOf<::FrontEnd::PanelOpener>(m_Scene.script(Node("Opener", panel), "PanelOpener", kFrontEnd));
        Button(panel, "Play", "PLAY", 0, 0, opener, "OnClick");
        if (opener != nullptr)
            opener->targetPanel = Wrapper<OE::GameObject>(levels);
        BuildOptions(screen, panel);
        return screen;
    }

    // The options panel over the main menu, and its button under play.
    void BuildOptions(GameObject* screen, GameObject* mainPanel)
    {
        // The options code makes its nodes through this class's Node, so they are set up as
        // interface objects like the rest of the menu.
        const OptionsData::Scene scene{
            m_Scene.builder, m_Scene.fileName, m_Atlas,
            [this](const char* name, GameObject* parent) { return Node(name, parent); }, m_Scene.script, true};
        OptionsData::Panel options = OptionsData::Add(scene, screen, m_Width, m_Height, 1);
        OptionsData::AddOpener(scene, options, mainPanel, "Options", "OPTIONS", 0, -60, 160, 36, 1);
        if (options.panel != nullptr)
            m_Inactive.push_back(options.panel);
        // The spots give centres relative to the root, which At turns into screen rectangles. They
        // are read last, after both calls that work on the options panel.
        for (const OptionsData::Spot& spot : options.spots)
            m_Hotspots.push_back(At(spot.name, spot.x, spot.y, spot.width, spot.height));
    }

    // Level selection: a sheet with the group title, the group arrows, four
    // level buttons (number, lock, stars, labels) and a back button.
    GameObject* BuildLevelSelection(GameObject* screen)
    {
        GameObject* panel = Node("Level selection", screen);
        // Starts hidden; the main menu's opener holds it as its target panel.
        m_Inactive.push_back(panel);
        Sheet(panel, m_Width, m_Height, kSheetColor, 1);
        // Created ahead of the buttons because they name it as their click target. Its own fields
        // wait until the end, when the buttons and the title exist.
        auto* select = ScriptOf<::FrontEnd::LevelSelectScreen>(m_Scene.script(panel, "LevelSelectScreen", kFrontEnd));
        Pelk::UILabel* title = Label(panel, "Group title", "", 0, 120, kTextSize);
        GameObject* list = Node("Level list", panel);
        auto* filler = ScriptOf<::FrontEnd::ListFiller>(m_Scene.script(list, "ListFiller", kFrontEnd));
        GameObject* tableObject = Node("Level table", list);
        // The buttons keep their places: the table only lists them.
        ScriptBehaviour* table = m_Scene.script(tableObject, "PelkTable", kToolkit);
        if (table != nullptr)
            table->SetEnabled(false);
        if (filler != nullptr)
            filler->table = ScriptOf<Pelk::PelkTable>(table);
        // A fixed set of four buttons is written, with empty texts; the arrows call PreviousGroup
        // and NextGroup on the same screen script.
        for (int i = 0; i < kLevelButtons; ++i)
            LevelButtonAt(tableObject, i, select);
        Pelk::PelkButton* previous = Button(panel, "Previous group", "<", -200, 120, select, "PreviousGroup", 40, 40);
        Pelk::PelkButton* next = Button(panel, "Next group", ">", 200, 120, select, "NextGroup", 40, 40);
        auto* back = ScriptOf<OE::ScriptBehaviour>(m_Scene.script(Node("Back", panel), "BackButton", kFrontEnd));
        Button(panel, "Level back", "BACK", 0, -125, back, "Back", 100, 36);
        // By now the panel's objects are all in place, so a missing script costs only the wiring
        // below.
        if (select == nullptr)
            return panel;
        select->buttonSource = filler;
        select->panel = Wrapper<OE::GameObject>(panel);
        select->titleLabel = title;
        select->previousGroupButton = previous;
        select->nextGroupButton = next;
        return panel;
    }

    // One level button with its number, an open group with the stars, a locked group with the
    // lock, and the labels for the level's record.
    void LevelButtonAt(GameObject* table, int i, ::FrontEnd::LevelSelectScreen* select)
    {
        const std::string name = "Level " + std::to_string(i);
        // Centres at -165, -55, 55 and 165: buttons 100 wide with gaps of 10, even about the
        // middle of the screen.
        const float x = -165.0f + 110.0f * i;
        Pelk::PelkButton* button = Button(table, name.c_str(), "", x, 10, select, "OnLevelClicked", 100, 150);
        GameObject* go = ButtonObject(name);
        auto* level = ScriptOf<::FrontEnd::LevelButton>(m_Scene.script(go, "LevelButton", kFrontEnd));
        if (level == nullptr || button == nullptr)
            return;
        // All level buttons call the same OnLevelClicked. The first parameter of the click entry
        // carries the LevelButton, which is how the method can tell them apart.
        if (Array<Pelk::EventDelegate::Parameter*>* parameters = (*button->onClick)[0]->get_parameters())
            (*parameters)[0]->obj = level;
        level->numberLabel = Label(go, "Number", "", 0, 50, kTextSize);
        GameObject* open = Node("Open", go);
        // Both the open and the locked group are written active, and the level button holds a
        // reference to each.
        level->unlockedGroup = Wrapper<OE::GameObject>(open);
        level->stars = Array<OE::GameObject*>::New(kStars);
        for (int s = 0; s < kStars; ++s) {
            GameObject* star = Node(("Star " + std::to_string(s + 1)).c_str(), open);
            // The three stars stand at x = -28, 0 and 28 from the button's centre.
            Place(star, -28.0f + 28.0f * s, 20);
            Pelk::UILabel* glyph = Label(star, "Star text", RaceFrontEndData::kStarText, 0, 0, kTextSize);
            if (glyph != nullptr)
                glyph->color = RaceHudData::ToColor(RaceFrontEndData::kStarColor);
            (*level->stars)[static_cast<uintptr_t>(s)] = Wrapper<OE::GameObject>(star);
        }
        GameObject* locked = Node("Locked", go);
        Sheet(Node("Lock", locked), 40, 40, kLockColor, 6);
        level->lockedGroup = Wrapper<OE::GameObject>(locked);
        level->trackLabel = Label(go, "Track", "", -25, -10, kSmallSize);
        level->variantLabel = Label(go, "Variant", "", 25, -10, kSmallSize);
        level->raceTypeLabel = Label(go, "Race type", "", 0, -30, kSmallSize);
        level->lapsLabel = Label(go, "Laps", "", -25, -50, kSmallSize);
        level->opponentsLabel = Label(go, "Opponents", "", 25, -50, kSmallSize);
    }

    // The garage: one model per car offer in the showroom, a price label, and buttons for stepping
    // through the cars, buying and playing.
    GameObject* BuildGarage(GameObject* root)
    {
        GameObject* screen = Node("Garage", root);
        GameObject* panel = Node("Garage panel", screen);
        auto* shop = ScriptOf<::FrontEnd::GarageShop>(m_Scene.script(screen, "GarageShop", kFrontEnd));
        // The shop's Open is called by the timer tween when the screen is activated.
        OnShown(screen, shop, "Open");
        Label(panel, "Garage title", "GARAGE", 0, 130, kTextSize);
        GameObject* room = Node("Showroom", screen);
        const std::vector<CarOffer>& offers = CarOffers();
        Array<OE::GameObject*>* models = Array<OE::GameObject*>::New(static_cast<int32_t>(offers.size()));
        // Sized by the shop's own constant while the loop writes one price per offer, so there
        // must not be more offers than kPriceCount. Entry i of models and of prices belongs to the
        // same car.
        Array<int32_t>* prices = Array<int32_t>::New(::FrontEnd::GarageShop::kPriceCount);
        for (size_t i = 0; i < offers.size(); ++i) {
            GameObject* model = Node(offers[i].name, room);
            // All the cars stand on the same spot and each starts inactive, so they don't cover
            // one another.
            Place(model, 0, 40);
            // Adding 0.5 rounds to the nearest step: 0.85 gives 216.75, which becomes 217 where
            // plain truncation would give 216.
            const auto channel = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
            Sheet(model, 200, 80, {channel(offers[i].red), channel(offers[i].green), channel(offers[i].blue), 255}, 3);
            Label(model, "Model name", offers[i].name, 0, -55, kSmallSize);
            m_Inactive.push_back(model);
            (*models)[i] = Wrapper<OE::GameObject>(model);
            (*prices)[i] = offers[i].price;
        }
        Pelk::UILabel* price = Label(panel, "Price", "", 0, -40, kTextSize);
        Button(panel, "Previous car", "<", -170, 40, shop, "PreviousCar", 40, 40);
        Button(panel, "Next car", ">", 170, 40, shop, "NextCar", 40, 40);
        Button(panel, "Buy", "BUY", -90, -100, shop, "Buy", 140, 40);
        Button(panel, "Garage play", "PLAY", 90, -100, shop, "Play", 140, 40);
        // The shop's references are set only here because ButtonObject needs the buttons to have
        // been made.
        if (shop == nullptr)
            return screen;
        shop->garagePanel = Wrapper<OE::GameObject>(panel);
        shop->showroom = Wrapper<OE::GameObject>(room);
        shop->buyButton = Wrapper<OE::GameObject>(ButtonObject("Buy"));
        shop->priceLabel = price;
        shop->previousButton = Wrapper<OE::GameObject>(ButtonObject("Previous car"));
        shop->nextButton = Wrapper<OE::GameObject>(ButtonObject("Next car"));
        shop->playButton = Wrapper<OE::GameObject>(ButtonObject("Garage play"));
        shop->carModels = models;
        shop->prices = prices;
        return screen;
    }

    // The loading screen: once shown, its panel plays in and the race loads.
    GameObject* BuildLoading(GameObject* root)
    {
        GameObject* screen = Node("Loading", root);
        GameObject* panel = Node("Loading panel", screen);
        if (auto* starter = ScriptOf<::FrontEnd::ScreenStarter>(m_Scene.script(screen, "ScreenStarter", kFrontEnd)))
            starter->basePanel = Wrapper<OE::GameObject>(panel);
        Sheet(panel, 360, 140, kSheetColor, 1);
        Label(panel, "Loading title", "LOADING RACE", 0, 20, kTitleSize);
        Label(panel, "Loading hint", "GET READY", 0, -35, kTextSize);
        // The starter above and this script both refer to the same panel. Show runs only after the
        // timer tween, 0.05 s into the screen's activation.
        auto* load = ScriptOf<::FrontEnd::ShowPanelThenLoad>(m_Scene.script(screen, "ShowPanelThenLoad", kFrontEnd));
        if (load != nullptr)
            load->panel = Wrapper<OE::GameObject>(panel);
        OnShown(screen, load, "Show");
        return screen;
    }

    // A reference, not a copy: the caller's Scene and its callbacks must live until Build returns,
    // which Add ensures by building within the one call.
    const Scene& m_Scene;
    int m_Width;
    int m_Height;
    // Stays null until Build has added the interface, and also after that if no atlas could be
    // made.
    Pelk::PelkAtlas* m_Atlas = nullptr;
    ::FrontEnd::GameUIManager* m_Manager = nullptr;
    // Objects to be written inactive, in the order the builders met them.
    std::vector<GameObject*> m_Inactive;
    std::vector<Hotspot> m_Hotspots;
    std::map<std::string, GameObject*> m_Buttons;
};

}  // namespace

// The cars in the order the garage steps through them, each with a name, a colour in the range 0
// to 1 and a price in coins. The list is made on the first call and lives as long as the program,
// so the reference may be kept.
const std::vector<CarOffer>& CarOffers()
{
    static const std::vector<CarOffer> offers = {
        {"Comet", 0.10f, 0.30f, 0.85f, 0}, {"Viper", 0.86f, 0.08f, 0.06f, 5}, {"Hornet", 0.98f, 0.78f, 0.05f, 50}};
    return offers;
}

// The size gives the screen the hotspots are worked out for, and also sets the sizes of the level
// sheet and the cover. The result is empty when the interface has no root or camera.
std::vector<Hotspot> Add(const Scene& scene, int screenWidth, int screenHeight)
{
    return MenuBuilder(scene, screenWidth, screenHeight).Build();
}

}  // namespace MenuData
