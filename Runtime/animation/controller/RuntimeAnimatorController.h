#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scene/UserList.h"

namespace gaitwork {
struct ControllerConstant;
}
struct AnimationSetBindings;

// The asset an animator plays (ClassID 93, base NamedObject, abstract): a
// compiled state machine and the clips it plays. Animators and override
// controllers link themselves into its users and hear
// "OnDidModifyAnimatorController" when it changes; its dependencies list is
// linked both ways with the user list of every clip it plays, so that a clip
// change reaches it. Serialized as its name only. Main thread.
class RuntimeAnimatorController : public NamedObject {
public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users, then clears the dependencies and the users.
    ~RuntimeAnimatorController() override;

    ClassID GetClassID() const override;

    // The compiled state machine, or null.
    virtual gaitwork::ControllerConstant* GetControllerConstant() = 0;
    // The bindings of the clips to the constant's slots, or null.
    virtual AnimationSetBindings* GetAnimationSetBindings() = 0;
    // Entry i is the clip that index i of the animation set refers to.
    virtual std::vector<InstanceID> GetAnimationClips() const = 0;
    // The name behind an id of the constant; "" for an unknown id.
    virtual CoreString StringFromID(uint32_t id) const = 0;
    // Relinks the dependencies with the clips of GetAnimationClipsToRegister,
    // one mutual link per entry that resolves (a clip listed twice is linked
    // twice); ids that resolve to nothing are skipped.
    virtual void UpdateClipDependencies();
    // The clips whose changes this controller hears of.
    virtual std::vector<InstanceID> GetAnimationClipsToRegister() const = 0;

    UserList& GetUsers() { return m_Users; }
    UserList& GetDependencies() { return m_Dependencies; }

protected:
    UserList m_Users;
    UserList m_Dependencies;
};

// Register callback: ("RuntimeAnimatorController", 93, base NamedObject,
// abstract, no factory).
void DeclareRuntimeAnimatorControllerClass();
