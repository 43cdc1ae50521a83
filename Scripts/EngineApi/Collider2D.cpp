#include "Scripts/EngineApi/Collider2D.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

void Collider2D::set_isTrigger(bool value)
{
    static ScriptCallable<void(Collider2D*, int32_t)> call("OrvaneEngine.Collider2D::set_isTrigger(System.Boolean)");
    call(this, value ? 1 : 0);
}

Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    static ScriptCallable<Rigidbody2D*(Collider2D*)> call("OrvaneEngine.Collider2D::get_attachedRigidbody()");
    return call(this);
}

void BoxCollider2D::INTERNAL_set_size(Vector2* value)
{
    static ScriptCallable<void(BoxCollider2D*, Vector2*)> call(
        "OrvaneEngine.BoxCollider2D::INTERNAL_set_size(OrvaneEngine.Vector2&)");
    call(this, value);
}

void BoxCollider2D::set_size(Vector2 value) { INTERNAL_set_size(&value); }

void BoxCollider2D::INTERNAL_set_center(Vector2* value)
{
    static ScriptCallable<void(BoxCollider2D*, Vector2*)> call(
        "OrvaneEngine.BoxCollider2D::INTERNAL_set_center(OrvaneEngine.Vector2&)");
    call(this, value);
}

void BoxCollider2D::set_center(Vector2 value) { INTERNAL_set_center(&value); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Collider2D, OrvaneEngine::Behaviour, METHOD(set_isTrigger),
                    METHOD(get_attachedRigidbody));
ORVANE_SCRIPT_CLASS(OrvaneEngine::BoxCollider2D, OrvaneEngine::Collider2D, METHOD(set_size), METHOD(set_center));
