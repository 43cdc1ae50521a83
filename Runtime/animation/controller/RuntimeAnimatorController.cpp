/*
 * Keeps a controller's links to its users and clips, rebuilding the clip links from the list a
 * derived class supplies and dropping both on destruction.
 */
#include "Runtime/animation/controller/RuntimeAnimatorController.h"

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/InternalMessages.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this), m_Dependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // The derived part is already destroyed here, so a handler must not ask this controller for
    // its constant, bindings or clips: those methods are pure virtual at this level.
    m_Users.SendMessage(kOnDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_Users.Clear();
}

ClassID RuntimeAnimatorController::GetClassID() const { return ClassIDs::RuntimeAnimatorController; }

void RuntimeAnimatorController::UpdateClipDependencies()
{
    const std::vector<InstanceID> clips = GetAnimationClipsToRegister();
    // Without this, clips no longer listed would keep reporting changes, and repeated calls would
    // pile up links.
    m_Dependencies.Clear();
    m_Dependencies.Reserve(clips.size());
    for (InstanceID id : clips) {
        if (AnimationClip* clip = PPtr<AnimationClip>::Resolve(id))
            clip->AddUser(m_Dependencies);
    }
}

void DeclareRuntimeAnimatorControllerClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::RuntimeAnimatorController, ClassIDs::NamedObject, "RuntimeAnimatorController",
                           sizeof(RuntimeAnimatorController), &ProduceNothing, true);
}
