/*
 * Lets AI cars query one another through an interface pointer, whatever class implements it. Each
 * method passes its slot, and SetSpeed also its argument, to CallDetectable, which runs the
 * implementing object's method through one shared dispatcher. Numbers and vectors are unpacked
 * from the returned object with ValueOf, while object results are only cast.
 */
#include "Scripts/Racing/AI/IAIDetectable.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/AI/InterfaceDispatch.h"

namespace Racing {

using OrvaneEngine::Vector3;

namespace {

// Each value is an index into kDetSlotNames, so a new method needs its slot and its name at the
// same position, with kDetSlotCount kept last.
enum DetSlot { kDetGetSpeed, kDetSetSpeed, kDetGetPosition, kDetGetTransform, kDetGetGameObject, kDetGetAvoidSide, kDetGetVelocity, kDetSlotCount };
constexpr const char* kDetSlotNames[kDetSlotCount] = {"GetSpeed",      "SetSpeed",      "GetPosition", "GetTransform",
                                                "GetGameObject", "GetAvoidSide", "GetVelocity"};

ScriptObject* CallDetectable(IAIDetectable* detectable, DetSlot slot, void** args = nullptr)
{
    static InterfaceDispatch dispatch("AI-detectable car", kDetSlotNames, kDetSlotCount);
    return dispatch.Call(ScriptClassOf<IAIDetectable*>(), detectable, slot, args);
}

}  // namespace


float IAIDetectable::GetSpeed() { return InterfaceDispatch::ValueOf<float>(CallDetectable(this, kDetGetSpeed)); }

void IAIDetectable::SetSpeed(float speed)
{
    void* args[] = {&speed};
    CallDetectable(this, kDetSetSpeed, args);
}

Vector3 IAIDetectable::GetPosition() { return InterfaceDispatch::ValueOf<Vector3>(CallDetectable(this, kDetGetPosition)); }

// The result is already the object itself, so no unpacking is needed. The cast is unchecked and
// relies on the implementing method returning a Transform.
OrvaneEngine::Transform* IAIDetectable::GetTransform()
{
    return static_cast<OrvaneEngine::Transform*>(CallDetectable(this, kDetGetTransform));
}

OrvaneEngine::GameObject* IAIDetectable::GetGameObject()
{
    return static_cast<OrvaneEngine::GameObject*>(CallDetectable(this, kDetGetGameObject));
}

int32_t IAIDetectable::GetAvoidSide() { return InterfaceDispatch::ValueOf<int32_t>(CallDetectable(this, kDetGetAvoidSide)); }

Vector3 IAIDetectable::GetVelocity() { return InterfaceDispatch::ValueOf<Vector3>(CallDetectable(this, kDetGetVelocity)); }

}  // namespace Racing

// Names and signatures have to match the slot table above and the methods that implementing
// classes register.
ORVANE_SCRIPT_INTERFACE(Racing::IAIDetectable, ABSTRACT_METHOD(GetSpeed, float()),
                        ABSTRACT_METHOD(SetSpeed, void(float)), ABSTRACT_METHOD(GetPosition, OrvaneEngine::Vector3()),
                        ABSTRACT_METHOD(GetTransform, OrvaneEngine::Transform*()),
                        ABSTRACT_METHOD(GetGameObject, OrvaneEngine::GameObject*()),
                        ABSTRACT_METHOD(GetAvoidSide, int32_t()), ABSTRACT_METHOD(GetVelocity, OrvaneEngine::Vector3()));
