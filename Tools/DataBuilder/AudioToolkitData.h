#pragma once

#include <string>

// A data folder that shows the game's audio toolkit on its own: "mainData"
// holds the global managers and scene 0 with a listener, an audio controller
// whose categories hold the sound items, the controller's pooled audio object
// template, and a start-up player that plays the item kTestItemId once the
// scene starts. The item is a stereo sine tone of kToneAmplitude and
// kToneSeconds in the category kEffectsCategory (volume kEffectsVolume),
// delayed by kToneDelay; nothing else sounds.
//
// Setting the scripts' fields needs the game's script classes: the program
// that builds it loads the game's scripts and has a script manager over them
// in its slot (RaceData::StartDataBuilderScripts).
namespace AudioToolkitData {

constexpr const char* kTestItemId = "Tone";
constexpr const char* kEffectsCategory = "Effects";
constexpr float kEffectsVolume = 0.5f;
constexpr float kToneAmplitude = 0.5f;
constexpr float kToneFrequency = 440.0f;
constexpr float kToneSeconds = 1.0f;
constexpr float kToneDelay = 0.5f;
constexpr int kToneRate = 44100;

// Writes the folder. False with the reason in error when a file could not be
// written or a script class is missing.
bool Build(const std::string& folder, std::string& error);

}  // namespace AudioToolkitData
