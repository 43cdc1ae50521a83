/*
 * Records at Start which transforms the subtree holds and the object's world pose, then goes back
 * to both on request. ResetAfter starts a coroutine that waits, detaches what was not recorded,
 * restores the pose, stops the body and sends the reset message. Detaching comes before the move,
 * so that additions are not carried to the start pose along with the object.
 */
#include "Scripts/FrontEnd/SpawnResetter.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::Transform;
using TransformList = System::Collections::Generic::List<Transform*>;

void SpawnResetter::Start()
{
    startTransforms = NewScriptObject<TransformList>();
    Array<Transform*>* subtree = GetComponentsInSubtree<Transform>(false);
    for (int32_t i = 0; i < subtree->Count(); ++i)
        startTransforms->Add((*subtree)[static_cast<uintptr_t>(i)]);
    spawnPosition = get_transform()->get_position();
    spawnRotation = get_transform()->get_rotation();
}

void SpawnResetter::ResetAfter(float delay)
{
    // Checked here so that the error reaches the caller at once rather than coming up in the
    // coroutine after the delay.
    ComponentErrors::Require(this, startTransforms, "startTransforms");
    StartCoroutine(ResetRoutine(delay));
}

bool SpawnResetter::IsStartTransform(Transform* transform)
{
    // A linear search by pointer, run for each transform found: 20 found against 15 recorded is at
    // most 300 comparisons per reset.
    for (int32_t i = 0; i < startTransforms->get_Count(); ++i)
        if ((*startTransforms)[i] == transform)
            return true;
    return false;
}

OrvaneEngine::IEnumerator SpawnResetter::ResetRoutine(float delay)
{
    co_yield OrvaneEngine::WaitForSeconds::New(delay);
    // The subtree is collected after the wait, so objects attached during the delay are let go as
    // well.
    Array<Transform*>* subtree = GetComponentsInSubtree<Transform>(false);
    for (int32_t i = 0; i < subtree->Count(); ++i)
    {
        Transform* transform = (*subtree)[static_cast<uintptr_t>(i)];
        if (!IsStartTransform(transform))
            transform->SetParent(nullptr);
    }
    get_transform()->set_position(spawnPosition);
    get_transform()->set_rotation(spawnRotation);
    auto* body = GetComponent<OrvaneEngine::Rigidbody>();
    // The rigid body is optional. Clearing both velocities keeps earlier motion from carrying the
    // object off the pose just restored.
    if (OrvaneEngine::Object::op_Implicit(body))
    {
        body->set_velocity(OrvaneEngine::Vector3());
        body->set_angularVelocity(OrvaneEngine::Vector3());
    }
    get_gameObject()->SendMessage(ScriptString::NewUtf8(kResetMessage),
                                  OrvaneEngine::SendMessageOptions::RequireReceiver);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SpawnResetter, OrvaneEngine::ScriptBehaviour, FIELD(spawnPosition), FIELD(spawnRotation),
                    FIELD(startTransforms), METHOD(Start), METHOD(ResetAfter), METHOD(ResetRoutine));
