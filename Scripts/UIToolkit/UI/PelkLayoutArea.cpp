/*
 * Picks the rectangle that a layout component works in and turns a point of that rectangle into a
 * world position. Find chooses the source and records it together with the container's panel;
 * PlacePoint reads both to select its conversion, so it needs the same camera and bounds space
 * that Find was given. The two static helpers serve a component's set-up: one fills missing
 * references, the other edits the static screen-size hook.
 */
#include "Scripts/UIToolkit/UI/PelkLayoutArea.h"

#include "ScriptRuntime/ScriptClass.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

Rect AreaOfBounds(const Bounds& b)
{
    // Only x and y survive: the rect starts at the lower corner, and depth is dropped.
    const Vector3 min = b.get_min();
    const Vector3 size = b.get_size();
    return Rect(min.x, min.y, size.x, size.y);
}

// The area of a panel: its clip region, or the virtual screen around the
// panel's origin when it does not clip.
Rect PanelArea(UIPanel* p, PelkRoot* root)
{
    if (p->get_clipMode() != ClipMode::None) {
        // The clip region holds its centre in x, y and its size in z, w, while Rect wants a
        // corner: centre (10, 0) with size 200 by 100 gives Rect(-90, -50, 200, 100).
        const Vector4 c = p->get_finalClipRegion();
        return Rect(c.x - c.z * 0.5f, c.y - c.w * 0.5f, c.z, c.w);
    }
    const float screenWidth = static_cast<float>(Screen::get_width());
    const float screenHeight = static_cast<float>(Screen::get_height());
    // Half the virtual units per screen pixel. On a 1920 by 1080 screen with a virtual height of
    // 720 it is 1/3, which gives (-640, -360, 1280, 720).
    float f = 0.5f;
    if (IsAlive(root) && screenHeight > 0.0f)
        f = static_cast<float>(root->GetVirtualHeight()) / screenHeight * 0.5f;
    return Rect(-screenWidth * f, -screenHeight * f, 2.0f * screenWidth * f, 2.0f * screenHeight * f);
}

}  // namespace

PelkLayoutArea PelkLayoutArea::Find(GameObject* container, Camera* viewCamera, PelkRoot* root, Transform* boundsSpace)
{
    PelkLayoutArea area;
    if (IsAlive(container)) {
        auto* w = container->GetComponent<PelkWidget>();
        area.containerPanel = container->GetComponent<UIPanel>();
        // A panel that fails the liveness test becomes a plain null, so the pointer comparisons
        // below and in PlacePoint suffice.
        if (!IsAlive(area.containerPanel))
            area.containerPanel = nullptr;
        if (IsAlive(w)) {
            area.source = Source::Widget;
            area.rect = AreaOfBounds(w->BoundsRelativeTo(boundsSpace));
        } else if (area.containerPanel != nullptr) {
            area.source = Source::Panel;
            area.rect = PanelArea(area.containerPanel, root);
        } else {
            area.source = Source::Container;
            Transform* content = container->get_transform();
            area.rect = AreaOfBounds(IsAlive(boundsSpace) ? PelkMathUtil::RelativeWidgetBounds(boundsSpace, content)
                                                        : PelkMathUtil::RelativeWidgetBounds(content));
        }
    } else if (IsAlive(viewCamera)) {
        area.source = Source::Camera;
        area.rect = viewCamera->get_pixelRect();
    }
    return area;
}

Vector3 PelkLayoutArea::PlacePoint(Vector3 v, Camera* viewCamera, Transform* boundsSpace, Vector3 current) const
{
    if (source == Source::Camera) {
        // The camera is used unchecked, so the caller must pass a live one for this source.
        if (viewCamera->get_orthographic()) {
            v.x = Mathf::RoundToNearest(v.x);
            v.y = Mathf::RoundToNearest(v.y);
        }
        // ScreenToWorldPoint reads z as the distance from the camera, so the object keeps its
        // depth.
        v.z = viewCamera->WorldToScreenPoint(current).z;
        return viewCamera->ScreenToWorldPoint(v);
    }
    v.x = Mathf::RoundToNearest(v.x);
    v.y = Mathf::RoundToNearest(v.y);
    if (containerPanel != nullptr)
        v = containerPanel->get_transform()->TransformPoint(v);
    else if (IsAlive(boundsSpace))
        v = boundsSpace->TransformPoint(v);
    // TransformPoint can shift z, so the object's own is put back.
    v.z = current.z;
    return v;
}

void PelkLayoutArea::AdoptSources(GameObject* self, GameObject*& container, PelkWidget*& legacyContainer,
                                  Camera*& viewCamera)
{
    if (!IsAlive(container) && IsAlive(legacyContainer)) {
        container = legacyContainer->get_gameObject();
        legacyContainer = nullptr;
    }
    if (!IsAlive(viewCamera))
        viewCamera = PelkTools::CameraForLayer(self->get_layer());
}

void PelkLayoutArea::ListenToScreenSize(ScriptBehaviour* target, const char* method, bool listen)
{
    using Handler = UICamera::ScreenResizeHandler;
    ScriptMethod* callee = target->GetClass()->FindMethod(method, 0, kSearchInstanceOnly);
    // A name that matches no parameterless method leaves the hook unchanged.
    if (callee == nullptr)
        return;
    // Removal also gets a new handler, so it relies on delegates being matched by target and
    // method.
    Handler* handler = Handler::New(target, callee);
    ScriptDelegate* hook = listen ? ScriptDelegate::Combine(UICamera::onScreenSizeChanged, handler)
                                  : ScriptDelegate::Remove(UICamera::onScreenSizeChanged, handler);
    UICamera::onScreenSizeChanged = static_cast<Handler*>(hook);
}

}  // namespace Pelk
