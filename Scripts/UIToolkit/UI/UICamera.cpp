#include "Scripts/UIToolkit/UI/UICamera.h"

#include <limits>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;

BufferList<UICamera*>* UICamera::cameras = nullptr;

UICamera::UICamera()
    : scrollAxis(ScriptString::NewUtf8(kScrollAxisName)),
      verticalAxis(ScriptString::NewUtf8(kVerticalAxisName)),
      horizontalAxis(ScriptString::NewUtf8(kHorizontalAxisName))
{
}

BufferList<UICamera*>* UICamera::GetCameras()
{
    if (cameras == nullptr)
        cameras = BufferList<UICamera*>::New();
    return cameras;
}

Camera* UICamera::ownCamera()
{
    if (!Object::op_Implicit(cachedCamera))
        cachedCamera = get_gameObject()->GetComponent<Camera>();
    return cachedCamera;
}

UICamera* UICamera::FindByLayer(int32_t layer)
{
    const int32_t bit = PelkTools::LayerBit(layer);
    BufferList<UICamera*>* list = GetCameras();
    for (int32_t i = 0; i < list->size; ++i) {
        UICamera* candidate = (*list)[i];
        if (!Object::op_Implicit(candidate))
            continue;
        Camera* camera = candidate->ownCamera();
        if (Object::op_Implicit(camera) && (camera->get_cullingMask() & bit) != 0)
            return candidate;
    }
    return nullptr;
}

namespace {

// An event camera without a camera of its own sorts after every other.
float EventCameraDepth(UICamera* events)
{
    Camera* camera = Object::op_Implicit(events) ? events->ownCamera() : nullptr;
    return Object::op_Implicit(camera) ? camera->get_depth() : -std::numeric_limits<float>::infinity();
}

}  // namespace

int32_t UICamera::CompareByDepth(UICamera* a, UICamera* b)
{
    const float da = EventCameraDepth(a);
    const float db = EventCameraDepth(b);
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

void UICamera::OnEnable()
{
    BufferList<UICamera*>* list = GetCameras();
    list->Add(this);
    list->Sort(&CompareByDepth);
}

void UICamera::OnDisable()
{
    GetCameras()->Remove(this);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::UICamera::EventKind);
ORVANE_SCRIPT_CLASS(Pelk::UICamera, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/UI/Pelk Event System (UICamera)"),
                    FIELD(eventKind), FIELD(targetColliderObject),
                    FIELD(receiverLayerMask), FIELD(debugRaycast), FIELD(mouseInput), FIELD(touchInput),
                    FIELD(multiTouch), FIELD(keyboardInput), FIELD(controllerInput), FIELD(keepTooltipWhileMoving),
                    FIELD(hoverTooltipDelay), FIELD(mouseDragPixels), FIELD(mouseClickPixels),
                    FIELD(touchDragPixels), FIELD(touchClickPixels), FIELD(rayLength), FIELD(scrollAxis),
                    FIELD(verticalAxis), FIELD(horizontalAxis), FIELD(submitKey), FIELD(altSubmitKey),
                    FIELD(cancelKey), FIELD(altCancelKey), PRIVATE_FIELD(tooltipTarget),
                    PRIVATE_FIELD(cachedCamera), PRIVATE_FIELD(tooltipTime), PRIVATE_FIELD(nextMouseRaycast),
                    STATIC_FIELD(cameras), METHOD(OnEnable), METHOD(OnDisable));
