#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/core/objects/PPtr.h"

class AnimationClip;

// What the data builder compiles into an animator controller's constant.
// Every name becomes its CRC-32 id in the constant and an entry of the
// controller's table of strings.

// A parameter: a gaitwork::ValueType of kFloatType, kIntType, kBoolType or
// kTriggerType, and its default (for an int its value, for a bool or a
// trigger non-zero is true).
struct ControllerParameterDescription {
    std::string name;
    uint32_t type = gaitwork::kFloatType;
    float defaultValue = 0.0f;
};

// A condition of a transition on a parameter (none for an exit-time condition).
struct ControllerConditionDescription {
    uint32_t mode = gaitwork::kConditionIf;
    std::string parameter;
    float threshold = 0.0f;
    float exitTime = 0.0f;
};

struct ControllerTransitionDescription {
    uint32_t destination = 0;  // a state of the same state machine, by position
    std::vector<ControllerConditionDescription> conditions;
    float duration = 0.25f;
    float offset = 0.0f;
    bool atomic = true;
    bool canTransitionToSelf = false;
};

// What a state plays on one motion set: nothing (no clips), one clip (no
// parameter), or a 1D blend tree over the clips on a float parameter with
// one ascending threshold per clip. A clip may be null (a missing clip) and
// may be listed more than once.
struct ControllerMotionDescription {
    std::vector<AnimationClip*> clips;
    std::string parameter;
    std::vector<float> thresholds;
};

// Every member has an initialiser, so a state or state machine can be written
// {"Name"} or {"Name", {states}} and the rest keeps its defaults.
struct ControllerStateDescription {
    std::string name{};
    std::string tag{};
    // One per motion set of the state machine; missing ones play nothing.
    std::vector<ControllerMotionDescription> motions{};
    std::vector<ControllerTransitionDescription> transitions{};  // in priority order
    float speed = 1.0f;
    float cycleOffset = 0.0f;
    bool ikOnFeet = true;
    bool loop = false;
    bool mirror = false;
};

// A state's path id is the CRC-32 of "<state machine name>.<state name>".
struct ControllerStateMachineDescription {
    std::string name{};
    std::vector<ControllerStateDescription> states{};
    std::vector<ControllerTransitionDescription> anyStateTransitions{};
    uint32_t defaultState = 0;
};

// A transform path of the layer's skeleton mask and its weight.
struct SkeletonMaskEntryDescription {
    std::string path;
    float weight = 1.0f;
};

// A layer plays motion set motionSet of its state machine: 0 owns it, a
// higher one is synchronised to the owning layer. A state machine has one
// motion set more than the highest any layer names.
struct ControllerLayerDescription {
    uint32_t stateMachine = 0;  // gaitwork::kLayerNoStateMachine: the layer is skipped
    uint32_t motionSet = 0;
    gaitwork::HumanPoseMask bodyMask{};  // the whole body
    std::vector<SkeletonMaskEntryDescription> skeletonMask;
    int32_t blendingMode = gaitwork::kLayerBlendingOverride;
    float defaultWeight = 1.0f;
    bool ikPass = true;
    bool syncedLayerAffectsTiming = false;
};

struct ControllerDescription {
    std::vector<ControllerParameterDescription> parameters;
    std::vector<ControllerLayerDescription> layers;
    std::vector<ControllerStateMachineDescription> stateMachines;
};

// A compiled controller: the constant, the table of strings ("m_TOS") of
// every name it hashes, and the clip list ("m_AnimationClips"): one entry per
// blend tree leaf, in the order of the leaves' clip indices.
struct CompiledController {
    gaitwork::ControllerConstant* constant = nullptr;
    // The bytes the constant takes in a chained arena read into from its
    // first block ("m_ControllerSize").
    uint32_t size = 0;
    std::map<uint32_t, std::string> tos;
    std::vector<PPtr<AnimationClip>> clips;
};

// The CRC-32 id of a name, as the constant stores it.
uint32_t ControllerNameId(const std::string& name);

// Compiles the description into arena, which is reset first. The constant
// is made by reading back its own written form, so "size" is exactly the
// bytes reading it takes there. False (arena reset, nothing kept) when the
// description names a state machine, state, parameter or motion set it
// lacks, or the constant is refused.
bool CompileController(const ControllerDescription& description, gaitwork::memory::ChainedAllocator& arena,
                       CompiledController& compiled);

// A controller of every part (tests and fuzz seeds): float, int, bool and
// trigger parameters; a base layer over a state machine of three states
// (a 1D tree of three clips on "Speed", one clip, no motion) with
// conditioned, exit-time and any-state transitions; a synchronised layer
// with a skeleton mask playing one clip per state. clips gives the clips
// (four are used, in order; missing ones are null).
ControllerDescription EveryPartControllerDescription(const std::vector<AnimationClip*>& clips);
