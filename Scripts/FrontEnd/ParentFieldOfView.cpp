/*
 * Each late update copies the parent camera's field of view onto the camera of this object. Both
 * cameras are looked up again on every call, so one added, removed or reparented between frames is
 * noticed.
 */
#include "Scripts/FrontEnd/ParentFieldOfView.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

void ParentFieldOfView::Apply()
{
    OrvaneEngine::Transform* parent = get_transform()->get_parent();
    auto* own = GetComponent<OrvaneEngine::Camera>();
    // A root object has no parent; source then stays null and takes the same error path as a
    // parent without a camera.
    auto* source = OrvaneEngine::Object::op_Implicit(parent) ? parent->GetComponent<OrvaneEngine::Camera>() : nullptr;
    if (!OrvaneEngine::Object::op_Implicit(own) || !OrvaneEngine::Object::op_Implicit(source)) {
        // One error, not one a frame.
        set_enabled(false);
        // Raising leaves the method, so the switch-off has to come before it.
        ComponentErrors::Raise(this, "NullReferenceException", "needs a camera on its object and on its parent");
    }
    own->set_fieldOfView(source->get_fieldOfView());
}

void ParentFieldOfView::LateUpdate() { Apply(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ParentFieldOfView, OrvaneEngine::ScriptBehaviour, METHOD(Apply), METHOD(LateUpdate));
