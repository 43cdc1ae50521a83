/*
 * Turns a finger's position around the wheel's centre into a steering angle and publishes it as a
 * value and a direction. Update places the wheel, lets the angle decay toward 0, overwrites it
 * when a finger from the manager's table holds the wheel, then limits and publishes it. OnGUI
 * draws with the position, angle and colour Update left behind, and stores drawRect for the next
 * Update. Touches measure y up from the bottom and the GUI down from the top, so Steer converts
 * between them.
 */
#include "Scripts/Racing/Input/TouchWheel.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Input/TouchDriveManager.h"
#include "Scripts/Racing/Input/TrackedTouch.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

using OrvaneEngine::Matrix4x4;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Rect;
using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;

namespace {

constexpr float kSnapAngle = 0.05f;

// The GUI turned by `degrees` about the pivot.
Matrix4x4 RotationAbout(Vector2 pivot, float degrees)
{
    const Vector3 one{1.0f, 1.0f, 1.0f};
    const Quaternion none = Quaternion::get_identityRotation();
    // Read right to left: the pivot moves to the origin, the turn is applied, and the pivot moves
    // back, so the pivot itself stays put.
    return Matrix4x4::TRS({pivot.x, pivot.y, 0.0f}, Quaternion::AngleAxis(degrees, {0.0f, 0.0f, 1.0f}), one) *
           Matrix4x4::TRS({-pivot.x, -pivot.y, 0.0f}, none, one);
}

}  // namespace

void TouchWheel::Awake()
{
    OrvaneEngine::Transform* parent = get_transform()->get_parent();
    manager = Alive(parent) ? parent->get_gameObject()->GetComponent<TouchDriveManager>() : nullptr;
}

void TouchWheel::Update()
{
    // Comes ahead of the manager check, so the wheel is drawn in its place even without one.
    PlaceOnScreen();
    if (!Alive(manager))
        return;
    if (returnSpeed <= 1.0f)
        returnSpeed = 1.0f;
    if (releasedAlpha < 0.0f)
        releasedAlpha = 0.0f;
    // The decay comes first: a held wheel gets its angle from Steer afterwards, so the decay shows
    // only once it is released.
    ReturnToCentre(OrvaneEngine::Time::get_deltaTime());
    touchRect = Rect(wheelLeft, drawRect.get_y(), wheelSize.x, wheelSize.y);
    halfSize = {touchRect.get_width() * 0.5f, touchRect.get_height() * 0.5f};
    const bool held = Steer();
    drawColour = baseColour;
    drawColour.a = (held || !dimWhenReleased) ? 1.0f : releasedAlpha;
    PublishValue();
}

void TouchWheel::OnGUI()
{
    using OrvaneEngine::GUI;
    drawRect = Rect(wheelLeft, wheelTop, wheelSize.x, wheelSize.y);
    pivot = {wheelLeft + wheelSize.x * 0.5f, wheelTop + wheelSize.y * 0.5f};
    if (Alive(backgroundTexture))
        GUI::DrawImage(touchRect, backgroundTexture);
    const Matrix4x4 saved = GUI::get_transformMatrix();
    GUI::set_transformMatrix(RotationAbout(pivot, WheelAngle()) * saved);
    GUI::set_color(drawColour);
    GUI::DrawImage(drawRect, wheelTexture);
    GUI::set_transformMatrix(saved);
}

void TouchWheel::PlaceOnScreen()
{
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    const Vector3 p = get_transform()->get_position();
    // At x 1 on a screen 1000 pixels wide, a 200 pixel wheel gets its left edge at 900, so half of
    // it lies past the right edge.
    wheelLeft = std::clamp(p.x, 0.0f, 1.0f) * (screenWidth - 0.5f * wheelSize.x);
    wheelTop = (screenHeight - wheelSize.y) - std::clamp(p.y, -1.0f, 1.0f) * (screenHeight - 0.5f * wheelSize.y);
}

void TouchWheel::ReturnToCentre(float deltaTime)
{
    // The cap stops a long frame from swinging the wheel past its centre. With speed 5 and 0.02
    // seconds, t is 0.1 and 80 degrees becomes 72.
    const float t = std::clamp(returnSpeed * deltaTime, 0.0f, 1.0f);
    float angle = WheelAngle() * (1.0f - t);
    // A proportional decay only approaches 0, so small angles are cut off.
    if (std::fabs(angle) < kSnapAngle)
        angle = 0.0f;
    SetWheelAngle(angle);
}

bool TouchWheel::Steer()
{
    TouchDriveManager::TouchList* slots = manager->touches;
    for (int32_t i = 0; slots != nullptr && i < slots->get_Count(); ++i)
    {
        const Vector2 at = (*slots)[i]->position;
        // A rough first pick, measured from the screen's bottom left corner; the exact test on
        // localTouch below decides whether the wheel is held.
        if (at.x > 0.0f && at.x < wheelLeft + wheelSize.x && at.y > 0.0f &&
            at.y < wheelSize.y + (screenHeight - wheelTop))
        {
            currentTouch = (*slots)[i];
            break;
        }
    }
    if (currentTouch == nullptr)
        return false;
    localTouch = {currentTouch->position.x - wheelLeft, screenHeight - currentTouch->position.y - wheelTop};
    if (localTouch.x <= 0.0f || localTouch.x >= wheelSize.x || localTouch.y <= 0.0f || localTouch.y >= wheelSize.y)
        return false;
    // From here y runs upward, so that up is 0 degrees: in a 200 pixel wheel a touch at (150, 50)
    // becomes (150, 150), its offset (50, 50) and its angle 45, positive because it is right of
    // the centre.
    localTouch.y = wheelSize.y - localTouch.y;
    const Vector2 offset{localTouch.x - halfSize.x, localTouch.y - halfSize.y};
    const float angle = Vector2::AngleBetween({0.0f, 1.0f}, offset);
    SetWheelAngle(localTouch.x > halfSize.x ? angle : -angle);
    return true;
}

void TouchWheel::PublishValue()
{
    // std::clamp also requires a low bound no greater than the high one.
    const float limit = std::max(maxAngle, 0.0f);  // a negative setting turns nothing
    const float angle = std::clamp(WheelAngle(), -limit, limit);
    SetWheelAngle(angle);
    float value = 0.0f;
    if (maxAngle > 0.0f)
    {
        if (useResponseCurve)
        {
            if (responseCurve == nullptr)
                RaiseScriptError("NullReferenceException", "The wheel uses a response curve but has none");
            // Evaluated on the magnitude, with the sign put back after, so one curve serves both
            // directions; its output is not clamped.
            value = responseCurve->Evaluate(std::fabs(angle) / maxAngle);
            if (angle < 0.0f)
                value = -value;
        }
        else
            value = std::clamp(angle / maxAngle, -1.0f, 1.0f);
    }
    SetWheelValue(value);
    // Follows the value, not the angle: where the curve gives 0, the direction is 0 too.
    SetWheelDirection(value > 0.0f ? 1 : (value < 0.0f ? -1 : 0));
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TouchWheel, Racing::TouchControl, FIELD(maxAngle), FIELD(useResponseCurve),
                    FIELD(responseCurve), FIELD(returnSpeed), FIELD(wheelTexture), FIELD(wheelSize),
                    FIELD(baseColour), FIELD(backgroundTexture), FIELD(manager, System::NonSerializedAttribute),
                    FIELD(drawColour, System::NonSerializedAttribute), FIELD(pivot, System::NonSerializedAttribute),
                    FIELD(drawRect, System::NonSerializedAttribute), FIELD(touchRect, System::NonSerializedAttribute),
                    FIELD(halfSize, System::NonSerializedAttribute), FIELD(wheelLeft, System::NonSerializedAttribute),
                    FIELD(wheelTop, System::NonSerializedAttribute), FIELD(localTouch, System::NonSerializedAttribute),
                    FIELD(screenHeight, System::NonSerializedAttribute),
                    FIELD(screenWidth, System::NonSerializedAttribute),
                    FIELD(currentTouch, System::NonSerializedAttribute), METHOD(Awake), METHOD(Update), METHOD(OnGUI));
