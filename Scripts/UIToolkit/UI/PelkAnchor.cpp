#include "Scripts/UIToolkit/UI/PelkAnchor.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkLayoutArea.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

constexpr const char* kAnchorResizeMethod = "OnScreenResized";

bool AnimationPlays(Animation* animation)
{
    return IsAlive(animation) && animation->get_enabled() && animation->get_isPlaying();
}

}  // namespace

void PelkAnchor::Awake()
{
    cachedTransform = get_transform();
    cachedAnimation = get_gameObject()->GetComponent<Animation>();
    PelkLayoutArea::ListenToScreenSize(this, kAnchorResizeMethod, true);
}

void PelkAnchor::OnDestroy() { PelkLayoutArea::ListenToScreenSize(this, kAnchorResizeMethod, false); }

void PelkAnchor::OnScreenResized()
{
    if (hasStarted && runOnce)
        Update();
}

void PelkAnchor::Start()
{
    PelkLayoutArea::AdoptSources(get_gameObject(), container, legacyContainer, viewCamera);
    root = PelkTools::FindUpward<PelkRoot>(get_gameObject());
    Update();
    hasStarted = true;
}

Vector3 PelkAnchor::SidePoint() const
{
    const float left = area.x;
    const float right = area.x + area.width;
    const float bottom = area.y;
    const float top = area.y + area.height;
    Vector3 v(left + area.width * 0.5f, bottom + area.height * 0.5f, 0.0f);
    switch (side) {
    case AnchorSide::AtBottomLeft: v.x = left; v.y = bottom; break;
    case AnchorSide::AtLeft: v.x = left; break;
    case AnchorSide::AtTopLeft: v.x = left; v.y = top; break;
    case AnchorSide::AtTop: v.y = top; break;
    case AnchorSide::AtTopRight: v.x = right; v.y = top; break;
    case AnchorSide::AtRight: v.x = right; break;
    case AnchorSide::AtBottomRight: v.x = right; v.y = bottom; break;
    case AnchorSide::AtBottom: v.y = bottom; break;
    case AnchorSide::AtCenter: break;
    }
    v.x += pixelShift.x + fractionOffset.x * area.width;
    v.y += pixelShift.y + fractionOffset.y * area.height;
    return v;
}

void PelkAnchor::Update()
{
    if (AnimationPlays(cachedAnimation))
        return;
    if (!IsAlive(cachedTransform))
        cachedTransform = get_transform();
    Transform* containerParent = IsAlive(container) ? container->get_transform()->get_parent() : nullptr;
    const PelkLayoutArea found = PelkLayoutArea::Find(container, viewCamera, root, containerParent);
    if (found.source == PelkLayoutArea::Source::None)
        return;
    area = found.rect;
    Vector3 v = SidePoint();
    const Vector3 current = cachedTransform->get_position();
    v = found.PlacePoint(v, viewCamera, containerParent, current);
    if (!(v == current))
        cachedTransform->set_position(v);
    if (runOnce && Application::get_isPlaying())
        set_enabled(false);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkAnchor::AnchorSide);
ORVANE_SCRIPT_CLASS(Pelk::PelkAnchor, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkAnchor::kComponentMenu),
                    FIELD(viewCamera), FIELD(container), FIELD(side), FIELD(runOnce), FIELD(fractionOffset),
                    FIELD(pixelShift), FIELD(legacyContainer),
                    PRIVATE_FIELD(cachedTransform, System::NonSerializedAttribute),
                    PRIVATE_FIELD(cachedAnimation, System::NonSerializedAttribute),
                    PRIVATE_FIELD(area, System::NonSerializedAttribute),
                    PRIVATE_FIELD(root, System::NonSerializedAttribute),
                    PRIVATE_FIELD(hasStarted, System::NonSerializedAttribute), METHOD(OnScreenResized),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(Start), METHOD(Update));
