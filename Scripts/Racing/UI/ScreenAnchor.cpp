/*
 * Positions a widget against an area that is looked up anew at each placement. Awake caches the
 * transform and animation and registers the resize handler; Start then settles the container,
 * camera and root that Update works with and makes the first placement. A placement picks a point
 * on the area's rectangle with SidePoint, shifts it in AddOffsets and lets the found area turn it
 * into the final position. OnScreenResized goes through Update as well, so it shares the same
 * early returns.
 */
#include "Scripts/Racing/UI/ScreenAnchor.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkLayoutArea.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

using namespace OrvaneEngine;

namespace Racing {

namespace {

// Handed over as text, so it must match the METHOD(OnScreenResized) entry in the class
// registration below.
constexpr const char* kResizeMethod = "OnScreenResized";
// Moves closer than this (squared) leave the transform alone.
constexpr float kMinMoveSquared = 9.9999994e-11f;

bool AnimationPlays(Animation* animation)
{
    return Alive(animation) && animation->get_enabled() && animation->get_isPlaying();
}

}  // namespace

// For a rectangle at (100, 50) sized 200 by 80, TopRight gives (300, 130), Left gives (100, 90)
// and Center gives (200, 90).
Vector2 ScreenAnchor::SidePoint(Rect rect, AnchorSide side)
{
    const float left = rect.x;
    const float right = rect.x + rect.width;
    const float bottom = rect.y;
    const float top = rect.y + rect.height;
    const float centreX = rect.x + rect.width * 0.5f;
    const float centreY = rect.y + rect.height * 0.5f;
    switch (side) {
    case AnchorSide::BottomLeft: return {left, bottom};
    case AnchorSide::Left: return {left, centreY};
    case AnchorSide::TopLeft: return {left, top};
    case AnchorSide::Top: return {centreX, top};
    case AnchorSide::TopRight: return {right, top};
    case AnchorSide::Right: return {right, centreY};
    case AnchorSide::BottomRight: return {right, bottom};
    case AnchorSide::Bottom: return {centreX, bottom};
    case AnchorSide::Center: break;
    }
    return {centreX, centreY};
}

void ScreenAnchor::Awake()
{
    cachedTransform = get_transform();
    cachedAnimation = get_gameObject()->GetComponent<Animation>();
    Pelk::PelkLayoutArea::ListenToScreenSize(this, kResizeMethod, true);
}

// Pairs with the registration in Awake, with the same object and method name.
void ScreenAnchor::OnDestroy() { Pelk::PelkLayoutArea::ListenToScreenSize(this, kResizeMethod, false); }

void ScreenAnchor::OnScreenResized()
{
    // Without runOnlyOnce the next frame's Update places the object anyway. Before Start has
    // finished, the root and container may not be settled yet.
    if (started && runOnlyOnce)
        Update();
}

void ScreenAnchor::Start()
{
    // Has to run before the first Update, which reads container and uiCamera.
    Pelk::PelkLayoutArea::AdoptSources(get_gameObject(), container, widgetContainer, uiCamera);
    root = Pelk::PelkTools::FindUpward<Pelk::PelkRoot>(get_gameObject());
    Update();
    started = true;
}

void ScreenAnchor::AddOffsets(Vector3& v)
{
    auto* widget = get_gameObject()->GetComponent<Pelk::PelkWidget>();
    if (!Alive(widget) || !Alive(uiCamera) || !Alive(root))
        RaiseScriptError("NullReferenceException", "ScreenAnchor needs a widget, a UI camera and an interface root");
    const Vector3 scale = cachedTransform->get_localScale();
    // Screen pixels per interface unit: a camera 1080 pixels high over a virtual height of 720
    // gives 1.5. A widget 200 wide at scale 1 then covers 300 pixels, and a relativeOffset.x of 50
    // shifts it by 150.
    const float pixelsPerUnit = uiCamera->get_pixelHeight() / static_cast<float>(root->GetVirtualHeight());
    const float width = static_cast<float>(widget->get_width()) * scale.x * pixelsPerUnit;
    const float height = static_cast<float>(widget->get_height()) * scale.y * pixelsPerUnit;
    v.x += pixelOffset.x + width * relativeOffset.x / 100.0f;
    v.y += pixelOffset.y + height * relativeOffset.y / 100.0f;
}

void ScreenAnchor::Update()
{
    // A playing animation may be moving the object, so placement waits. The return comes before
    // the switch-off below, so a runOnlyOnce anchor tries again next frame.
    if (AnimationPlays(cachedAnimation))
        return;
    if (!Alive(cachedTransform))
        cachedTransform = get_transform();
    Transform* containerParent = Alive(container) ? container->get_transform()->get_parent() : nullptr;
    const Pelk::PelkLayoutArea found = Pelk::PelkLayoutArea::Find(container, uiCamera, root, containerParent);
    // With no area nothing moves and the script stays enabled, so later frames keep looking.
    if (found.source == Pelk::PelkLayoutArea::Source::None)
        return;
    area = found.rect;
    const Vector2 point = SidePoint(area, side);
    Vector3 v(point.x, point.y, 0.0f);
    AddOffsets(v);
    const Vector3 current = cachedTransform->get_position();
    v = found.PlacePoint(v, uiCamera, containerParent, current);
    const Vector3 moved(v.x - current.x, v.y - current.y, v.z - current.z);
    // Compares squared lengths, which spares a square root; the limit is a distance of about
    // 0.00001.
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z >= kMinMoveSquared)
        cachedTransform->set_position(v);
    // Outside play mode the anchor stays enabled and keeps following its settings.
    if (runOnlyOnce && Application::get_isPlaying())
        set_enabled(false);
}

}  // namespace Racing

ORVANE_SCRIPT_ENUM(Racing::ScreenAnchor::AnchorSide);
ORVANE_SCRIPT_CLASS(Racing::ScreenAnchor, OrvaneEngine::ScriptBehaviour, FIELD(uiCamera), FIELD(container),
                    FIELD(side), FIELD(runOnlyOnce), FIELD(relativeOffset), FIELD(pixelOffset),
                    FIELD(widgetContainer), FIELD(cachedTransform, System::NonSerializedAttribute),
                    FIELD(cachedAnimation, System::NonSerializedAttribute),
                    FIELD(area, System::NonSerializedAttribute), FIELD(root, System::NonSerializedAttribute),
                    FIELD(started, System::NonSerializedAttribute), METHOD(OnScreenResized), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(Start), METHOD(Update));
