#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"
#include "Scripts/Racing/Input/TouchLayoutEntry.h"

namespace Racing {

// The layout-aware touch-drive manager: the finger table and control slots
// of TouchDriveManager, which it lays out on the screen by a numbered
// control scheme (mirrored for the other hand when asked), with the scheme's
// flags and two horizontal touch zones published through the touch-drive
// interface (it also implements TouchControlSetPro). It can draw its layout
// as labelled boxes.
//
// Schemes: 0, 1, 2 throttle only (tilt, buttons, wheel); 10, 11, 12 brake
// only with auto-acceleration; 20 .. 23 both pedals (tilt, tilt, buttons,
// wheel, 21 with the pedals on the other entries); 30 the shift buttons; 100
// hides control1 .. control7. Other numbers are only stored.
//
// Errors: ApplyScheme raises "System"."InvalidCastException" when control1
// .. control6 holds something other than a button, or control7 something
// other than a wheel.
class TouchDriveProManager : public TouchDriveManager {
public:
    TouchDriveProManager();

    static constexpr int32_t kEntryCount = 11;

    // ---- Settings ----
    // When false the frame leaves the finger table alone.
    bool inputEnabled = true;
    // Applied at start.
    int32_t scheme = 20;
    bool mirrored = false;
    // Published, not read here.
    float publishedFactor = 0.3f;
    bool showLayoutOverlay = false;
    TouchLayoutEntry entry1{true, {0.84f, 0.08f, 100, 200}};
    TouchLayoutEntry entry2{true, {0.616f, 0.08f, 150, 100}};
    TouchLayoutEntry entry3{true, {0.15f, 0.08f, 150, 100}};
    TouchLayoutEntry entry4{true, {0.75f, 0.05f, 100, 200}};
    TouchLayoutEntry entry5{true, {0.07f, 0.08f, 100, 200}};
    TouchLayoutEntry entry6{true, {0.163f, 0.08f, 100, 200}};
    TouchLayoutEntry entry7{true, {0.078f, 0.08f, 200, 200}};
    TouchLayoutEntry entry8{true, {0.09f, 0.68f, 200, 100}};
    TouchLayoutEntry entry9{true, {0.09f, 0.517f, 200, 100}};
    TouchLayoutEntry entry10{true, {0.09f, 0.517f, 200, 100}};
    TouchLayoutEntry entry11{true, {0.09f, 0.517f, 200, 100}};

    // ---- State ----
    float screenHeight = 0.0f;
    float screenWidth = 0.0f;
    // Horizontal screen ranges (from, to) as fractions of the width.
    OrvaneEngine::Vector2 zoneA{0.51f, 1.0f};
    OrvaneEngine::Vector2 zoneB{0.0f, 0.49f};

    // Builds the finger table, enables multi-touch and collects the controls.
    void Awake();
    // Applies `scheme` to the screen, then publishes the default zones.
    void Start();
    // The screen size, then the finger table when inputEnabled.
    void Update();
    // The layout overlay, when showLayoutOverlay.
    void OnGUI();

    // Stores the scheme; a known one shows and places its controls and sets
    // the flags and zones. Called before the first frame it takes the
    // screen's width for the mirrored places.
    void ApplyScheme(int32_t value);
    // Sets autoAccelerate, throttleOnly, steerByTilt, pedalsShown,
    // steerByWheel and steerByButtons in that order.
    void SetSchemeFlags(bool autoAccelerate, bool throttleOnly, bool steerByTilt, bool pedalsShown,
                        bool steerByWheel, bool steerByButtons);
    // The layout entry 1 .. 11.
    TouchLayoutEntry& Entry(int32_t number);
    // x of a control w pixels wide at x, mirrored when asked.
    float PlacedX(float x, float width) const;
};

}  // namespace Racing
