#pragma once

#include <cstdint>

#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/Racing/Input/TouchControl.h"

namespace Racing {

class TouchDriveManager;
class TrackedTouch;

// An on-screen steering wheel turned by a finger: WheelAngle is the angle of
// the finger around the wheel's centre (positive clockwise, up is 0) while
// it is on the wheel, and returns to the centre otherwise; WheelValue is the
// angle over maxAngle (through responseCurve when used), WheelDirection its
// sign. The object's position places the wheel, in viewport fractions.
//
// Without a manager it only places itself.
class TouchWheel : public TouchControl {
public:
    // ---- Settings ----
    // Degrees each way.
    float maxAngle = 105.0f;
    bool useResponseCurve = false;
    // |angle| / maxAngle in, the value's magnitude out.
    OrvaneEngine::AnimationCurve* responseCurve = nullptr;
    // Return to centre, per second; raised to 1 when lower.
    float returnSpeed = 5.0f;
    OrvaneEngine::Texture* wheelTexture = nullptr;
    // Pixels.
    OrvaneEngine::Vector2 wheelSize{200.0f, 200.0f};
    OrvaneEngine::Color baseColour{1.0f, 1.0f, 1.0f, 1.0f};
    // Drawn unrotated behind the wheel.
    OrvaneEngine::Texture* backgroundTexture = nullptr;

    // ---- State ----
    // The manager on the parent object, found at wake.
    TouchDriveManager* manager = nullptr;
    // baseColour with the current alpha.
    OrvaneEngine::Color drawColour{1.0f, 1.0f, 1.0f, 1.0f};
    // GUI centre of the wheel.
    OrvaneEngine::Vector2 pivot;
    // GUI rectangles of the drawn wheel and of the touches.
    OrvaneEngine::Rect drawRect;
    OrvaneEngine::Rect touchRect;
    OrvaneEngine::Vector2 halfSize{200.0f, 200.0f};
    // GUI position of the wheel's top-left corner.
    float wheelLeft = 0.0f;
    float wheelTop = 0.0f;
    // The last touch relative to the wheel.
    OrvaneEngine::Vector2 localTouch;
    float screenHeight = 0.0f;
    float screenWidth = 0.0f;
    // The finger slot steering the wheel; kept until another is acquired.
    TrackedTouch* currentTouch = nullptr;

    void Awake();
    void Update();
    // Draws the background and the wheel turned by WheelAngle about pivot.
    void OnGUI();

    // ---- The steps of the frame ----
    // wheelLeft and wheelTop from the screen size and the object's position.
    void PlaceOnScreen();
    // WheelAngle decays by (1 - min(returnSpeed * dt, 1)), snapping to 0
    // below 0.05 degrees.
    void ReturnToCentre(float deltaTime);
    // The slot steering the wheel and the angle it gives; true while held.
    bool Steer();
    // WheelValue and WheelDirection from WheelAngle (clamped to maxAngle).
    void PublishValue();
};

}  // namespace Racing
