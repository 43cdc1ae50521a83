#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture.h"

namespace Racing {

class TouchControlSet;

// The in-race pause menu with its statistics: a press of the pause key (or
// of the touch-drive control at index 10) stops the game (time scale 0,
// audio listener paused) and opens the main page (continue, leave to level
// 0, restart, options, credits); the options page has audio, graphics,
// statistics and device tabs. In the screen's top right corner it shows the
// frame rate tinted from lowFpsColor to highFpsColor, the scene's triangle
// and vertex counts, and after its camera renders a frame-rate graph. Put it
// on a camera's game object. Main thread only.
//
// Errors: a touch-drive manager with fewer than eleven controls raises
// "System"."IndexOutOfRangeException" from the frame (the key is not read
// in that frame); missing creditLines or creditIcons raise
// "System"."NullReferenceException" from the credits page.
class RacePauseOverlay : public OrvaneEngine::ScriptBehaviour {
public:
    enum Page : int32_t { Closed = 0, MainPage = 1, OptionsPage = 2, CreditsPage = 3 };

    // ---- Fixed texts and layout ----
    static constexpr const char* kPauseKey = "escape";
    static constexpr int32_t kWindowId = 999;
    static constexpr int32_t kPauseControlIndex = 10;
    static constexpr const char* kWindowStyle = "PauseWindow";
    static constexpr const char* kPageButtonStyle = "PauseButton";
    static constexpr const char* kFpsFormat = "%.1f FPS";
    static constexpr const char* kTrianglesSuffix = " tris";
    static constexpr const char* kVerticesSuffix = " verts";
    static constexpr const char* kStartCaption = "Start";
    static constexpr const char* kContinueCaption = "Continue";
    static constexpr const char* kLeaveCaption = "Leave";
    static constexpr const char* kRestartCaption = "Restart";
    static constexpr const char* kOptionsCaption = "Options";
    static constexpr const char* kCreditsCaption = "Credits";
    static constexpr const char* kBackCaption = "Back";
    static constexpr const char* kVolumeCaption = "Volume";
    static constexpr const char* kLowerQualityCaption = "Lower";
    static constexpr const char* kHigherQualityCaption = "Higher";
    static constexpr const char* kHomeAddress = "https://orvane.example/";
    static constexpr const char* kNotice = "Play the full game at home";
    // Names of the quality levels 1 to 6.
    static constexpr const char* kQualityNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful",
                                                     "Fantastic"};

    // ---- Settings ----
    OrvaneEngine::GameObject* touchDriveObject = nullptr;
    OrvaneEngine::GUISkin* guiSkin = nullptr;
    float graphZ = -0.5f;
    // Seconds of game time during which the game is at its beginning.
    float beginningDuration = 0.1f;
    OrvaneEngine::Material* graphMaterial = nullptr;
    bool showFps = true;
    bool showTriangles = false;
    bool showVertices = false;
    bool showFpsGraph = false;
    OrvaneEngine::Color lowFpsColor{1.0f, 0.0f, 0.0f, 1.0f};
    OrvaneEngine::Color highFpsColor{0.0f, 1.0f, 0.0f, 1.0f};
    int32_t lowFps = 20;
    int32_t highFps = 30;
    // Activated when the game is resumed at its beginning.
    OrvaneEngine::GameObject* startObject = nullptr;
    ScriptString* webAddress = nullptr;
    OrvaneEngine::Color statColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    Array<ScriptString*>* creditLines = nullptr;
    Array<OrvaneEngine::Texture*>* creditIcons = nullptr;
    Array<ScriptString*>* optionsTabNames = nullptr;

    // ---- State (not serialized) ----
    // The touch-drive manager on touchDriveObject, or null.
    TouchControlSet* touchDrive = nullptr;
    int32_t currentPage = Closed;
    float savedTimeScale = 1.0f;
    float fps = 0.0f;
    // One frame rate per screen column, oldest first.
    Array<float>* fpsSamples = nullptr;
    int32_t optionsTab = 0;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    OrvaneEngine::Rect windowRect;
    int32_t startScreenWidth = 0;
    int32_t startScreenHeight = 0;
    OrvaneEngine::GUI::WindowFunction* windowFunction = nullptr;

    RacePauseOverlay();

    // ---- Operations ----
    void PauseGame();
    void ResumeGame();
    bool IsBeginning();
    bool IsPaused();
    static bool IsBrowser();
    // What a press of the pause key or button does on the current page.
    void HandlePausePress();
    // The counter's tint for a frame rate.
    OrvaneEngine::Color FpsColor(float framesPerSecond) const;
    // The graph moved one column left, the current rate in the last column
    // (a rate of 1000 or more repeats the previous last one).
    void ScrollGraph();
    // Sets triangleCount and vertexCount from the mesh filters of the active
    // parts of the scene's hierarchies, each filter counted once (a filter
    // without a mesh adds nothing).
    void CountMeshes();
    // The name of a quality level, empty outside 1 to 6.
    static ScriptString* QualityLevelName(int32_t level);

    // ---- Engine messages ----
    void Start();
    void Update();
    void OnPostRender();
    void OnGUI();
    void OnApplicationPause(bool paused);
    // The pause window's contents: the current page.
    void DrawWindowContents(int32_t id);

private:
    bool PausePressed();
    void DrawStatistics();
    void BeginPage(int32_t width, int32_t height);
    void EndPage();
    void DrawMainPage();
    void DrawOptionsPage();
    void DrawCreditsPage();
    void DrawAudioTab();
    void DrawGraphicsTab();
    void DrawStatisticsTab();
    void DrawDeviceTab();
    OrvaneEngine::GUIStyle* PageButtonStyle();
};

}  // namespace Racing
