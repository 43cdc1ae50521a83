#pragma once

#include <functional>
#include <string>
#include <vector>

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;

// The game's menu scene, built from the interface toolkit under its own
// interface root: a UI manager with three screens and the scene transition
// that loads the race; beside them the progress store and the menu's
// persistent root, which outlives the scene loads.
//  - Screen 0, the main menu: the title, the coins and a play button whose
//    panel opener pushes level selection (four level buttons of the current
//    group, the group arrows and a back button), and an options button
//    whose opener pushes the options (music, effects, steering by buttons or
//    tilt, sensitivity, auto-accelerate, pedals, reset and back).
//  - Screen 1, the garage: one display model per car of the catalogue (a
//    panel in the car's body colour), the arrows, the price, buy and play.
//  - Screen 2, the loading panel, whose ShowPanelThenLoad loads "Race".
// Every button is a toolkit button whose click list names its target
// component and method. Each clickable widget is listed with its rectangle
// on the screen, for scripts that click through the menu.
namespace MenuData {

// The cars the garage offers, in catalogue order: body colour and price.
struct CarOffer {
    const char* name;
    float red, green, blue;
    int price;
};
const std::vector<CarOffer>& CarOffers();

// A clickable widget: its object's name and its rectangle in screen pixels
// (origin at the lower left, y up) at the given screen size.
struct Hotspot {
    std::string name;
    float left, bottom, width, height;
    float CentreX() const { return left + width / 2; }
    float CentreY() const { return bottom + height / 2; }
};

struct Scene {
    DataBuilder& builder;
    const std::string& fileName;
    RaceLook& look;
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className, const char* nameSpace)> script;
    std::function<void(GameObject* go)> keepInactive;
};

// Builds the scene; returns the buttons' hotspots for a screen of
// width x height pixels.
std::vector<Hotspot> Add(const Scene& scene, int screenWidth, int screenHeight);

}  // namespace MenuData
