#include "Scripts/EngineApi/Collider.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Rigidbody.h"

namespace OrvaneEngine {

bool Collider::get_enabled()
{
    static ScriptCallable<int32_t(Collider*)> call("OrvaneEngine.Collider::get_enabled()");
    return call(this) != 0;
}

void Collider::set_enabled(bool value)
{
    static ScriptCallable<void(Collider*, int32_t)> call("OrvaneEngine.Collider::set_enabled(System.Boolean)");
    call(this, value ? 1 : 0);
}

Rigidbody* Collider::get_attachedRigidbody()
{
    static ScriptCallable<Rigidbody*(Collider*)> call("OrvaneEngine.Collider::get_attachedRigidbody()");
    return call(this);
}

bool Collider::get_isTrigger()
{
    static ScriptCallable<int32_t(Collider*)> call("OrvaneEngine.Collider::get_isTrigger()");
    return call(this) != 0;
}

void Collider::set_isTrigger(bool value)
{
    static ScriptCallable<void(Collider*, int32_t)> call("OrvaneEngine.Collider::set_isTrigger(System.Boolean)");
    call(this, value ? 1 : 0);
}

void BoxCollider::INTERNAL_get_center(Vector3* value)
{
    static ScriptCallable<void(BoxCollider*, Vector3*)> call(
        "OrvaneEngine.BoxCollider::INTERNAL_get_center(OrvaneEngine.Vector3&)");
    call(this, value);
}

void BoxCollider::INTERNAL_set_center(Vector3* value)
{
    static ScriptCallable<void(BoxCollider*, Vector3*)> call(
        "OrvaneEngine.BoxCollider::INTERNAL_set_center(OrvaneEngine.Vector3&)");
    call(this, value);
}

void BoxCollider::INTERNAL_set_size(Vector3* value)
{
    static ScriptCallable<void(BoxCollider*, Vector3*)> call(
        "OrvaneEngine.BoxCollider::INTERNAL_set_size(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 BoxCollider::get_center()
{
    Vector3 value;
    INTERNAL_get_center(&value);
    return value;
}

void BoxCollider::set_center(Vector3 value) { INTERNAL_set_center(&value); }
void BoxCollider::set_size(Vector3 value) { INTERNAL_set_size(&value); }

void TerrainCollider::set_terrainData(TerrainData* value)
{
    static ScriptCallable<void(TerrainCollider*, TerrainData*)> call(
        "OrvaneEngine.TerrainCollider::set_terrainData(OrvaneEngine.TerrainData)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Collider, OrvaneEngine::Component, METHOD(get_enabled), METHOD(set_enabled),
                    METHOD(get_attachedRigidbody), METHOD(get_isTrigger), METHOD(set_isTrigger));
ORVANE_SCRIPT_CLASS(OrvaneEngine::BoxCollider, OrvaneEngine::Collider, METHOD(get_center), METHOD(set_center),
                    METHOD(set_size));
ORVANE_SCRIPT_CLASS(OrvaneEngine::TerrainCollider, OrvaneEngine::Collider, METHOD(set_terrainData));
