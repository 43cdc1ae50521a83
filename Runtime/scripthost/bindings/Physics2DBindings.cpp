// The script-callable functions behind the script-side 2D colliders: the
// trigger flag, the attached body, and the box's size and centre.
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/physics/2d/BoxCollider2D.h"
#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Rigidbody2D.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

template <>
struct ScriptBindingClassID<Collider2D> {
    static constexpr ClassID value = ClassIDs::Collider2D;
};

template <>
struct ScriptBindingClassID<BoxCollider2D> {
    static constexpr ClassID value = ClassIDs::BoxCollider2D;
};

namespace {

Collider2D& SelfCollider2D(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Collider2D>(self); }
BoxCollider2D& SelfBoxCollider2D(ScriptObject* self) { return *ScriptWrapperToObjectChecked<BoxCollider2D>(self); }

void Collider2D_set_isTrigger(ScriptObject* self, int32_t value) { SelfCollider2D(self).SetIsTrigger(value != 0); }

ScriptObject* Collider2D_get_attachedRigidbody(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfCollider2D(self).GetAttachedRigidbody());
}

void BoxCollider2D_INTERNAL_set_size(ScriptObject* self, const Vector2f* value) { SelfBoxCollider2D(self).SetSize(*value); }

void BoxCollider2D_INTERNAL_set_center(ScriptObject* self, const Vector2f* value)
{
    SelfBoxCollider2D(self).SetCenter(*value);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider2D::set_isTrigger", &Collider2D_set_isTrigger);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider2D::INTERNAL_set_size", &BoxCollider2D_INTERNAL_set_size);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider2D::INTERNAL_set_center", &BoxCollider2D_INTERNAL_set_center);
