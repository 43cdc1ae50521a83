#include "Tools/DataBuilder/GameData.h"

#include <fstream>
#include <map>

#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/RaceData.h"
#include "Tools/DataBuilder/RaceFrontEndData.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/SceneFileWriter.h"

namespace GameData {

namespace {

const char* const kMenuFile = "mainData";

// The game's race: four cars (the player and three opponents in level 0),
// one lap, a 3 s countdown, the front end with the game's levels.
RaceData::Options RaceOptions(const Options& game)
{
    RaceData::Options options;
    options.antiAliasing = game.antiAliasing;
    options.cars = 4;
    options.laps = 1;
    options.countdownSeconds = 3;
    options.frontEnd = true;
    options.game = true;
    return options;
}

// The walk's frames at 60 a second of the batch clock; each step waits for
// the screen it leads to to settle (a panel's tweens, a scene's load).
struct WalkWriter {
    std::map<std::string, MenuData::Hotspot> spots;
    std::vector<std::string> events;
    int frame = 0;

    void Tap(const MenuData::Hotspot& spot, int settle)
    {
        const std::string at = ", \"x\": " + std::to_string(static_cast<int>(spot.CentreX())) +
                               ", \"y\": " + std::to_string(static_cast<int>(spot.CentreY()));
        events.push_back("{\"frame\": " + std::to_string(frame) + ", \"event\": \"touch\", \"finger\": 0" + at +
                         ", \"down\": true}");
        events.push_back("{\"frame\": " + std::to_string(frame + 2) + ", \"event\": \"touch\", \"finger\": 0" + at +
                         ", \"down\": false}");
        frame += 2 + settle;
    }
    void Tap(const std::string& name, int settle) { Tap(spots.at(name), settle); }
    void Capture(const char* file, int settle)
    {
        events.push_back("{\"frame\": " + std::to_string(frame) + ", \"event\": \"capture\", \"file\": \"" + file +
                         "\"}");
        frame += settle;
    }
    void Wait(int frames) { frame += frames; }
};

std::string WalkText(const std::vector<std::string>& events)
{
    std::string text = "{\"events\": [\n";
    for (size_t i = 0; i < events.size(); ++i)
        text += "  " + events[i] + (i + 1 < events.size() ? ",\n" : "\n");
    return text + "]}\n";
}

bool WriteWalk(const std::string& folder, const std::vector<MenuData::Hotspot>& menu, std::string& error)
{
    const MenuData::Hotspot raceMenu{
        "Menu",
        kWalkWidth / 2.0f + RaceFrontEndData::kMenuButtonX - RaceFrontEndData::kMenuButtonWidth / 2.0f,
        kWalkHeight / 2.0f + RaceFrontEndData::kMenuButtonY - RaceFrontEndData::kMenuButtonHeight / 2.0f,
        static_cast<float>(RaceFrontEndData::kMenuButtonWidth), static_cast<float>(RaceFrontEndData::kMenuButtonHeight)};
    const std::string path = folder + "/" + kWalkFile;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << WalkText(WalkEvents(menu, raceMenu));
    if (out.flush())
        return true;
    error = "could not write " + path;
    return false;
}

}  // namespace

std::vector<std::string> WalkEvents(const std::vector<MenuData::Hotspot>& menu, const MenuData::Hotspot& raceMenu)
{
    WalkWriter walk;
    for (const MenuData::Hotspot& spot : menu)
        walk.spots[spot.name] = spot;
    // The menu settles within the first second; a panel's or a screen's
    // tweens within half a second; a scene change (its cover's waits and
    // the load) within three.
    walk.frame = 60;
    walk.Capture("menu.png", 10);
    walk.Tap("Play", 40);
    walk.Capture("levels.png", 10);
    walk.Tap("Level 0", 40);
    walk.Tap("Next car", 30);
    walk.Capture("garage.png", 10);
    walk.Tap("Buy", 30);
    walk.Capture("bought.png", 10);
    walk.Tap("Garage play", 20);
    walk.Capture("loading.png", 200);
    // The race: the countdown, then the lap (about 22 s with the autopilot
    // at the wheel), then the results' stars (the last at 2 s).
    walk.Capture("race.png", 1800);
    walk.Capture("results.png", 10);
    // The results leave the game's time at 0.15 of its speed until a race
    // starts again, and the cover's waits run on that time: the change back
    // to the menu settles within five seconds.
    walk.Tap(raceMenu, 320);
    walk.Capture("menu-after.png", 10);
    walk.Tap("Play", 40);
    walk.Capture("levels-after.png", 10);
    walk.events.push_back("{\"frame\": " + std::to_string(walk.frame) + ", \"event\": \"terminate\"}");
    return walk.events;
}

bool Build(const std::string& folder, std::string& error)
{
    return Build(folder, Options(), error);
}

bool Build(const std::string& folder, const Options& options, std::string& error)
{
    DataBuilder builder(folder);
    const RaceData::Options race = RaceOptions(options);
    if (!RaceData::AddGlobals(builder, race, {"Scenes/Menu.scene", "Scenes/Race.scene"}, error))
        return false;
    SceneFileWriter writer(builder, kMenuFile);
    RaceLook look(builder, kMenuFile);
    const std::vector<MenuData::Hotspot> menu = MenuData::Add(
        {builder, kMenuFile, look, [&writer](const char* name, GameObject* parent) { return writer.Node(name, parent); },
         [&writer](GameObject* go, const char* className, const char* nameSpace) {
             return writer.AddScriptComponent(*go, nameSpace, className);
         },
         [&writer](GameObject* go) { writer.KeepInactive(go); }},
        kWalkWidth, kWalkHeight);
    if (!writer.Finish()) {
        error = "the game's scripts have no class " + writer.MissingClass();
        return false;
    }
    if (!RaceData::AddRaceScene(builder, race, LevelFileName(1), error))
        return false;
    return builder.WriteAll(error) && WriteWalk(folder, menu, error);
}

}  // namespace GameData
