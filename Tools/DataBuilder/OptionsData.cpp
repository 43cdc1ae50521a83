#include "Tools/DataBuilder/OptionsData.h"

#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/OptionsScreen.h"
#include "Scripts/FrontEnd/PanelOpener.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkSlider.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceFrontEndData.h"
#include "Tools/DataBuilder/RaceHudData.h"

namespace OptionsData {

namespace {

namespace OE = OrvaneEngine;
using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;

const char* const kToolkit = "Pelk";
const char* const kFrontEnd = "FrontEnd";

constexpr ColorRGBA32 kSheetColor{30, 46, 78, 255};
constexpr ColorRGBA32 kButtonColor{48, 110, 200, 255};
// An option toggle's box, and its mark while on.
constexpr ColorRGBA32 kBoxColor{16, 24, 42, 255};
constexpr ColorRGBA32 kMarkColor{250, 200, 40, 255};
constexpr int kTextSize = 18;
constexpr int kSmallSize = 12;
constexpr int kToggleSide = 28;
constexpr int kSliderWidth = 160;
constexpr int kSliderHeight = 16;
// The language list's control: its centre beside the title, and its size.
constexpr float kLanguageX = 180;
constexpr float kLanguageY = 130;
constexpr int kLanguageWidth = 90;
constexpr int kLanguageHeight = 24;

class OptionsBuilder {
public:
    OptionsBuilder(const Scene& scene, Panel& panel, int depth) : m_Scene(scene), m_Panel(panel), m_Depth(depth) {}

    void Build(GameObject* parent, int width, int height)
    {
        GameObject* panel = Node("Options", parent);
        m_Panel.panel = panel;
        Sheet(panel, width, height, kSheetColor, 0);
        auto* options = ScriptOf<::FrontEnd::OptionsScreen>(m_Scene.script(panel, "OptionsScreen", kFrontEnd));
        m_Panel.screen = options;
        m_Localized = m_Scene.languageChoice;
        Label(panel, "Options title", "OPTIONS", 0, 130, kTextSize);
        if (m_Scene.languageChoice)
            LanguageChoice(panel);
        Pelk::PelkToggle* music = Toggle(panel, "Music", "MUSIC", -120, 85, options, "OnMusicToggle");
        Pelk::PelkToggle* effects = Toggle(panel, "Effects", "EFFECTS", 100, 85, options, "OnEffectsToggle");
        Pelk::PelkToggle* buttons = SwitchToggle(panel, "Steer buttons", "BUTTONS", -120, 40, options, "SwitchSteering");
        Pelk::PelkToggle* tilt = SwitchToggle(panel, "Steer tilt", "TILT", 100, 40, options, "SwitchSteering");
        Label(panel, "Sensitivity caption", "SENSITIVITY", -120, 0, kSmallSize);
        Pelk::PelkSlider* sensitivity = Slider(panel, "Sensitivity", 60, 0, options, "OnSensitivityChanged");
        Pelk::PelkToggle* autoAccelerate =
            Toggle(panel, "Auto accelerate", "AUTO GAS", -120, -40, options, "OnAutoAccelerateToggle");
        Pelk::PelkToggle* pedals = Toggle(panel, "Pedal layout", "PEDALS", 100, -40, options, "OnPedalLayoutToggle");
        Button(panel, "Reset progress", "RESET", -90, -100, 140, 36, options, "ResetProgress");
        auto* back = ScriptOf<OE::ScriptBehaviour>(m_Scene.script(Node("Options back", panel), "BackButton", kFrontEnd));
        Button(panel, "Options done", "BACK", 90, -100, 140, 36, back, "Back");
        if (options == nullptr)
            return;
        options->musicToggle = music;
        options->effectsToggle = effects;
        options->buttonsToggle = buttons;
        options->tiltToggle = tilt;
        options->sensitivitySlider = sensitivity;
        options->autoAccelerateToggle = autoAccelerate;
        options->pedalLayoutToggle = pedals;
    }

    // A coloured sheet with its caption, a collider over it, and a click
    // list calling the target's method.
    Pelk::PelkButton* Button(GameObject* parent, const char* name, const char* caption, float x, float y, int width,
                             int height, OE::ScriptBehaviour* target, const char* method)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        Sheet(go, width, height, kButtonColor, 3);
        Label(go, (std::string(name) + " caption").c_str(), caption, 0, 0, width < 100 ? kSmallSize : kTextSize);
        Collider(go, width, height);
        auto* button = ScriptOf<Pelk::PelkButton>(m_Scene.script(go, "PelkButton", kToolkit));
        if (button != nullptr && target != nullptr)
            button->onClick->Add(Pelk::EventDelegate::New(target, ScriptString::NewUtf8(method)));
        AddSpot(name, go, width, height);
        return button;
    }

private:
    GameObject* Node(const char* name, GameObject* parent) { return m_Scene.node(name, parent); }

    static void Place(GameObject* go, float x, float y) { go->GetTransform()->SetLocalPosition({x, y, 0}); }

    // Where the object lies under the interface root (every object keeps
    // the scale 1).
    static Vector3f Under(GameObject* go)
    {
        Vector3f sum(0, 0, 0);
        for (Transform* t = go->GetTransform(); t != nullptr && t->GetParent() != nullptr; t = t->GetParent())
            sum += t->GetLocalPosition();
        return sum;
    }

    void AddSpot(const char* name, GameObject* go, int width, int height)
    {
        const Vector3f at = Under(go);
        m_Panel.spots.push_back({name, at.x, at.y, width, height});
    }

    // A label whose text, when the panel's labels are localised and the
    // label is a caption (not a value), is a key of the language table.
    Pelk::UILabel* Label(GameObject* parent, const char* name, const char* text, float x, float y, int size,
                         bool caption = true)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        Pelk::UILabel* label = RaceFrontEndData::AddLabel(m_Scene.builder, m_Scene.script, go, text, size,
                                                          RaceFrontEndData::kTextColor);
        if (label == nullptr)
            return nullptr;
        label->depth = m_Depth + 9;
        if (caption && m_Localized)
            m_Scene.script(go, "PelkLocalize", kToolkit);
        return label;
    }

    // Beside the title: the caption and a popup list of the table's
    // languages (a language selection on the same object), its value shown
    // on the control; a pick re-renders the localised labels.
    void LanguageChoice(GameObject* panel)
    {
        Label(panel, "Language caption", "LANGUAGE", kLanguageX - 85, kLanguageY, kSmallSize);
        GameObject* go = Node("Language", panel);
        Place(go, kLanguageX, kLanguageY);
        Sheet(go, kLanguageWidth, kLanguageHeight, kButtonColor, 3);
        Collider(go, kLanguageWidth, kLanguageHeight);
        AddSpot("Language", go, kLanguageWidth, kLanguageHeight);
        auto* list = ScriptOf<Pelk::UIPopupList>(m_Scene.script(go, "UIPopupList", kToolkit));
        // The value is a language's name, never a key.
        Pelk::UILabel* shown = Label(go, "Language value", "", 0, 0, kSmallSize, false);
        if (list == nullptr)
            return;
        list->atlas = m_Scene.atlas;
        list->trueTypeFont = Wrapper<OE::Font>(
            m_Scene.builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font));
        list->fontSize = kSmallSize;
        list->backgroundSprite = ScriptString::NewUtf8(RaceHudData::kWhiteSprite);
        list->highlightSprite = ScriptString::NewUtf8(RaceHudData::kWhiteSprite);
        list->backgroundColor = RaceHudData::ToColor(kBoxColor);
        list->highlightColor = RaceHudData::ToColor(kButtonColor);
        list->isAnimated = false;
        list->textLabel = shown;
        m_Scene.script(go, "PelkLanguageSelection", kToolkit);
    }

    Pelk::PelkSprite* Sheet(GameObject* go, int width, int height, ColorRGBA32 colour, int depth)
    {
        if (m_Scene.atlas == nullptr)
            return nullptr;
        auto* sprite = ScriptOf<Pelk::PelkSprite>(m_Scene.script(go, "PelkSprite", kToolkit));
        if (sprite == nullptr)
            return nullptr;
        sprite->atlas = m_Scene.atlas;
        sprite->spriteName = ScriptString::NewUtf8(RaceHudData::kWhiteSprite);
        sprite->width = width;
        sprite->height = height;
        sprite->color = RaceHudData::ToColor(colour);
        sprite->depth = m_Depth + depth;
        return sprite;
    }

    void Collider(GameObject* go, int width, int height)
    {
        auto* collider = m_Scene.builder.Create<BoxCollider>(m_Scene.fileName, ClassIDs::BoxCollider);
        go->AddComponentInternal(collider);
        collider->SetSize({static_cast<float>(width), static_cast<float>(height), 1});
    }

    // A toggle at (x, y): its caption on the left, a box with its mark (the
    // toggle's active widget) and a collider; a click flips it and its
    // change calls the method.
    Pelk::PelkToggle* Toggle(GameObject* parent, const char* name, const char* caption, float x, float y,
                             OE::ScriptBehaviour* target, const char* method)
    {
        GameObject* go = ToggleBox(parent, name, caption, x, y);
        Pelk::PelkToggle* toggle = ToggleOn(go, name);
        if (toggle != nullptr && target != nullptr)
            toggle->onChange->Add(Pelk::EventDelegate::New(target, ScriptString::NewUtf8(method)));
        return toggle;
    }

    // The same box as a button calling the method, the toggle on a child
    // only showing the state the method sets (the steering choice is one
    // switch between two toggles, which a click must not flip by itself).
    Pelk::PelkToggle* SwitchToggle(GameObject* parent, const char* name, const char* caption, float x, float y,
                                   OE::ScriptBehaviour* target, const char* method)
    {
        GameObject* go = ToggleBox(parent, name, caption, x, y);
        auto* button = ScriptOf<Pelk::PelkButton>(m_Scene.script(go, "PelkButton", kToolkit));
        if (button != nullptr && target != nullptr)
            button->onClick->Add(Pelk::EventDelegate::New(target, ScriptString::NewUtf8(method)));
        return ToggleOn(Node((std::string(name) + " state").c_str(), go), name);
    }

    // A toggle's caption, box and collider.
    GameObject* ToggleBox(GameObject* parent, const char* name, const char* caption, float x, float y)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        Label(go, (std::string(name) + " caption").c_str(), caption, -60, 0, kSmallSize);
        Sheet(go, kToggleSide, kToggleSide, kBoxColor, 3);
        Collider(go, kToggleSide, kToggleSide);
        AddSpot(name, go, kToggleSide, kToggleSide);
        return go;
    }

    // A toggle on the object whose mark is drawn while it is on.
    Pelk::PelkToggle* ToggleOn(GameObject* go, const char* name)
    {
        GameObject* mark = Node((std::string(name) + " mark").c_str(), go);
        Pelk::PelkSprite* markSprite = Sheet(mark, kToggleSide - 10, kToggleSide - 10, kMarkColor, 4);
        auto* toggle = ScriptOf<Pelk::PelkToggle>(m_Scene.script(go, "PelkToggle", kToolkit));
        if (toggle == nullptr)
            return nullptr;
        toggle->activeWidget = markSprite;
        toggle->instantTween = true;
        return toggle;
    }

    // A slider at (x, y): its track (with the collider the drags land on)
    // and its fill from the left; its change calls the method.
    Pelk::PelkSlider* Slider(GameObject* parent, const char* name, float x, float y, OE::ScriptBehaviour* target,
                             const char* method)
    {
        GameObject* go = Node(name, parent);
        Place(go, x, y);
        Pelk::PelkSprite* track = Sheet(go, kSliderWidth, kSliderHeight, kBoxColor, 3);
        GameObject* fillObject = Node((std::string(name) + " fill").c_str(), go);
        Place(fillObject, -kSliderWidth / 2.0f, 0);
        Pelk::PelkSprite* fill = Sheet(fillObject, kSliderWidth, kSliderHeight - 6, kButtonColor, 4);
        if (fill != nullptr)
            fill->pivot = Pelk::PivotPoint::Left;
        Collider(go, kSliderWidth, kSliderHeight + 8);
        AddSpot(name, go, kSliderWidth, kSliderHeight + 8);
        auto* slider = ScriptOf<Pelk::PelkSlider>(m_Scene.script(go, "PelkSlider", kToolkit));
        if (slider == nullptr)
            return nullptr;
        slider->trackWidget = track;
        slider->fillWidget = fill;
        if (target != nullptr)
            slider->onChange->Add(Pelk::EventDelegate::New(target, ScriptString::NewUtf8(method)));
        return slider;
    }

    const Scene& m_Scene;
    Panel& m_Panel;
    int m_Depth;
    // The panel's captions get the localize component.
    bool m_Localized = false;
};

}  // namespace

Panel Add(const Scene& scene, GameObject* parent, int width, int height, int depth)
{
    Panel panel;
    OptionsBuilder(scene, panel, depth).Build(parent, width, height);
    return panel;
}

void AddOpener(const Scene& scene, Panel& panel, GameObject* parent, const char* name, const char* caption, float x,
               float y, int width, int height, int depth)
{
    OptionsBuilder builder(scene, panel, depth);
    auto* opener = ScriptOf<::FrontEnd::PanelOpener>(
        scene.script(scene.node((std::string(name) + " opener").c_str(), parent), "PanelOpener", kFrontEnd));
    // The button starts the options screen: the panel opens, then shows the
    // saved choices.
    Pelk::PelkButton* button = builder.Button(parent, name, caption, x, y, width, height, opener, "OnClick");
    if (opener == nullptr || panel.screen == nullptr || button == nullptr)
        return;
    opener->targetPanel = Wrapper<OE::GameObject>(panel.panel);
    for (const char* show : {"ShowSoundOptions", "ShowInputOptions"})
        button->onClick->Add(Pelk::EventDelegate::New(panel.screen, ScriptString::NewUtf8(show)));
}

}  // namespace OptionsData
