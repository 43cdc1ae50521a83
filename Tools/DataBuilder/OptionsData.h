#pragma once

#include <functional>
#include <string>
#include <vector>

class DataBuilder;
class GameObject;
class ScriptBehaviour;
namespace FrontEnd {
class OptionsScreen;
}
namespace Pelk {
class PelkAtlas;
}

// The game's options panel, built from the interface toolkit's sprites,
// labels, toggles and a slider: music and effects, steering by the
// on-screen buttons or by tilt (one switch between two toggles), the tilt
// sensitivity, auto-accelerate and the pedals under tilt steering, the reset
// of the progress and a back button (the UI manager's back). Each control's
// change calls its OptionsScreen operation. With the scene's language
// choice, a popup list of the table's languages sits beside the title. The panel is laid out for a
// screen of 480 x 320 pixels around its centre; the menu opens it from the
// main menu, the race from its HUD (which pauses the race while it shows).
namespace OptionsData {

// What the scene's writer lends: its builder and file, the interface's
// atlas (its white sprite colours the sheets), and its makers of interface
// nodes and script components.
struct Scene {
    DataBuilder& builder;
    const std::string& fileName;
    Pelk::PelkAtlas* atlas;
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className, const char* nameSpace)> script;
    // The panel's labels follow the player's language (their texts are
    // keys of the game's language table, LanguageTable), chosen on a
    // language popup list at the top right of the panel.
    bool languageChoice = false;
};

// A clickable widget: its name, its centre under the interface root, and
// its size, in pixels.
struct Spot {
    std::string name;
    float x, y;
    int width, height;
};

struct Panel {
    // The panel's object, to be kept inactive when the scene loads.
    GameObject* panel = nullptr;
    ::FrontEnd::OptionsScreen* screen = nullptr;
    std::vector<Spot> spots;
};

// The panel under parent, its sheet width x height pixels and drawn from
// the given depth up.
Panel Add(const Scene& scene, GameObject* parent, int width, int height, int depth);

// A button under parent at (x, y) that opens the panel on the scene's UI
// manager (a panel opener) and then shows the saved choices in it; its
// spot is added to the panel's.
void AddOpener(const Scene& scene, Panel& panel, GameObject* parent, const char* name, const char* caption, float x,
               float y, int width, int height, int depth);

}  // namespace OptionsData
