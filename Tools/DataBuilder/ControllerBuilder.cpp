/*
 * Compiles a controller description into the constant the animation runtime reads.
 * ControllerCompiler turns the description into linked records in a scratch heap, collecting names
 * and clips in the CompiledController on the way; CompileController then writes those records to
 * bytes and reads them back into the caller's arena, so nothing in the result points into the
 * scratch heap. References between parts of the description are positions or names, and they are
 * checked as the records are built. EveryPartControllerDescription supplies a sample that uses
 * parameters, blending, transitions, a tag and a masked layer.
 */
#include "Tools/DataBuilder/ControllerBuilder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ControllerTransfer.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Tools/DataBuilder/ConstantBytes.h"
#include "Tools/DataBuilder/MeasuringAllocator.h"

namespace {

using namespace gaitwork;

// Builds the records of one description in a scratch heap; the first fault
// makes every later step a no-op and the compile false.
class ControllerCompiler {
public:
    // Keeps references only, so both arguments must outlive the compiler. Names and clips go into
    // compiled while building, even when the description is refused in the end.
    ControllerCompiler(const ControllerDescription& description, CompiledController& compiled)
        : m_Description(description), m_Compiled(compiled)
    {
    }

    // State machines are built in list order, and that order decides the positions of the clips in
    // the clip list. The returned records live in m_Heap and are gone once the compiler is
    // destroyed.
    ControllerConstant* Compile()
    {
        auto* controller = Record<ControllerConstant>();
        BuildParameters(*controller);
        std::vector<StateMachineConstant*> machines;
        for (uint32_t s = 0; s < m_Description.stateMachines.size(); ++s)
            machines.push_back(StateMachine(m_Description.stateMachines[s], MotionSetCount(s)));
        std::vector<LayerConstant*> layers;
        for (uint32_t l = 0; l < m_Description.layers.size(); ++l)
            layers.push_back(Layer(m_Description.layers[l], l));
        Pointers(controller->m_StateMachineArray, controller->m_StateMachineCount, machines);
        Pointers(controller->m_LayerArray, controller->m_LayerCount, layers);
        // The one place m_Failed is read: a step that finds a fault sets it and returns something
        // the others can still link, and the result is dropped here.
        return m_Failed ? nullptr : controller;
    }

private:
    // The compiler's ids are made here, so tos can turn each of them back into its string.
    uint32_t Name(const std::string& name)
    {
        const uint32_t id = ControllerNameId(name);
        m_Compiled.tos.emplace(id, name);
        return id;
    }

    template <class T>
    T* Record()
    {
        return memory::AllocateZeroedRecord<T>(m_Heap, 16);
    }

    // Links records that already exist: the array holds references to the targets, so those must
    // come from the same heap and not from temporary storage.
    template <class T>
    void Pointers(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, const std::vector<T*>& targets)
    {
        count = static_cast<uint32_t>(targets.size());
        memory::AllocateZeroedArray(array, count, 16, m_Heap);
        for (uint32_t i = 0; i < count; ++i)
            array[i].Set(targets[i]);
    }

    // Unlike Pointers, this copies the elements themselves, so the vector may be a local of the
    // caller.
    template <class T>
    void Values(OffsetPtr<T>& array, uint32_t& count, const std::vector<T>& values)
    {
        count = static_cast<uint32_t>(values.size());
        memory::AllocateArray(array, count, T{}, 16, m_Heap);
        for (uint32_t i = 0; i < count; ++i)
            array[i] = values[i];
    }

    // One more than the highest motion set a layer plays of the state machine.
    uint32_t MotionSetCount(uint32_t stateMachine) const
    {
        // Starting from 1 gives a state machine that no layer plays one motion set all the same.
        // Layers playing sets 0 and 1 of a machine give 2.
        uint32_t count = 1;
        for (const ControllerLayerDescription& layer : m_Description.layers)
            if (layer.stateMachine == stateMachine)
                count = std::max(count, layer.motionSet + 1);
        return count;
    }

    void BuildParameters(ControllerConstant& controller)
    {
        const auto& parameters = m_Description.parameters;
        ValueArrayConstant* constant =
            CreateValueArrayConstant(kLastType, static_cast<uint32_t>(parameters.size()), m_Heap);
        // One counter per storage type, as each type has its own value array. For a float, an int,
        // a bool and a trigger in that order the indices are 0, 0, 0 and 1: the trigger is stored
        // as the second bool, though its entry keeps the trigger type.
        uint32_t next[kLastType + 1] = {};
        for (uint32_t i = 0; i < parameters.size(); ++i) {
            const uint32_t type = parameters[i].type;
            const uint32_t storage = type == kTriggerType ? kBoolType : type;
            // Must come before next[storage] is touched, since the type is a number from the
            // description and serves as an index there.
            if (storage != kFloatType && storage != kIntType && storage != kBoolType) {
                m_Failed = true;
                return;
            }
            constant->m_ValueArray[i] = ValueConstant{Name(parameters[i].name), 0, type, next[storage]++};
        }
        // Made from the constant, so all entries need their type and index before this call; hence
        // the second loop over the parameters.
        ValueArray* defaults = CreateValueArray(*constant, m_Heap);
        for (uint32_t i = 0; i < parameters.size(); ++i) {
            const ValueConstant& entry = constant->m_ValueArray[i];
            const float value = parameters[i].defaultValue;
            // Defaults arrive as floats whatever the type. An int drops its fraction, so 1.9
            // becomes 1; bools and triggers share the last branch, where anything but 0 is true.
            if (entry.m_Type == kFloatType)
                defaults->m_FloatValues[entry.m_Index] = value;
            else if (entry.m_Type == kIntType)
                defaults->m_IntValues[entry.m_Index] = static_cast<int32_t>(value);
            else
                defaults->m_BoolValues[entry.m_Index] = value != 0.0f;
        }
        controller.m_Values.Set(constant);
        controller.m_DefaultValues.Set(defaults);
    }

    // Hashing would give an id for a misspelt name as well, so the name is first looked up among
    // the declared parameters, and one that is not declared refuses the description.
    uint32_t ParameterId(const std::string& name)
    {
        for (const ControllerParameterDescription& parameter : m_Description.parameters)
            if (parameter.name == name)
                return Name(name);
        m_Failed = true;
        return 0;
    }

    ConditionConstant* Condition(const ControllerConditionDescription& description)
    {
        auto* condition = Record<ConditionConstant>();
        condition->m_ConditionMode = description.mode;
        // A condition without a parameter, such as one on exit time, has event id 0 and adds no
        // name.
        condition->m_EventID = description.parameter.empty() ? 0 : ParameterId(description.parameter);
        condition->m_EventThreshold = description.threshold;
        condition->m_ExitTime = description.exitTime;
        return condition;
    }

    // Named "<source> -> <destination>" by the states' paths.
    TransitionConstant* Transition(const ControllerTransitionDescription& description,
                                   const ControllerStateMachineDescription& machine, const std::string& source)
    {
        auto* transition = Record<TransitionConstant>();
        // Has to precede the naming below, which indexes the states with this destination. The
        // record is returned anyway so that the caller's list holds no null.
        if (description.destination >= machine.states.size()) {
            m_Failed = true;
            return transition;
        }
        std::vector<ConditionConstant*> conditions;
        for (const ControllerConditionDescription& condition : description.conditions)
            conditions.push_back(Condition(condition));
        Pointers(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, conditions);
        transition->m_DestinationState = description.destination;
        // For the first transition of the sample below this is "Base Layer.Locomotion -> Base
        // Layer.Jump".
        transition->m_ID =
            Name(source + " -> " + machine.name + "." + machine.states[description.destination].name);
        transition->m_TransitionDuration = description.duration;
        transition->m_TransitionOffset = description.offset;
        transition->m_Atomic = description.atomic;
        transition->m_CanTransitionToSelf = description.canTransitionToSelf;
        return transition;
    }

    BlendTreeNodeConstant* Node()
    {
        BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(m_Heap, 16);
        node->m_Duration = 1.0f;
        return node;
    }

    // Leaf j plays the clip at the next position of the clip list.
    BlendTreeNodeConstant* Leaf(AnimationClip* clip, std::vector<uint32_t>& leafIds)
    {
        BlendTreeNodeConstant* leaf = Node();
        // Taken before the push, so it is the new clip's own position. A clip used twice is listed
        // twice: in the sample below the fourth clip takes positions 3, 4 and 5.
        const uint32_t position = static_cast<uint32_t>(m_Compiled.clips.size());
        m_Compiled.clips.push_back(PPtr<AnimationClip>(clip));
        leaf->m_ClipID = position;
        leaf->m_ClipIndex = position;
        leafIds.push_back(position);
        return leaf;
    }

    // With a parameter, node 0 is a 1D blend and the leaves follow it; without one the tree is a
    // single leaf as node 0, and exactly one clip is allowed.
    BlendTreeConstant* Tree(const ControllerMotionDescription& motion, std::vector<uint32_t>& leafIds)
    {
        std::vector<BlendTreeNodeConstant*> nodes;
        if (!motion.parameter.empty()) {
            const uint32_t children = static_cast<uint32_t>(motion.clips.size());
            // Each clip needs a threshold of its own; a different number of them refuses the
            // description.
            if (motion.thresholds.size() != children) {
                m_Failed = true;
                return nullptr;
            }
            BlendTreeNodeConstant* root = Node();
            root->m_BlendType = kBlend1d;
            root->m_BlendEventID = ParameterId(motion.parameter);
            std::vector<uint32_t> indices;
            // The root is pushed first and the leaves after it in clip order, so child c is node c
            // + 1: three clips give 1, 2, 3. Pushing the nodes in another order would break these
            // indices.
            for (uint32_t c = 0; c < children; ++c)
                indices.push_back(c + 1);
            Values(root->m_ChildIndices, root->m_ChildCount, indices);
            auto* data = Record<Blend1dDataConstant>();
            Values(data->m_ChildThresholdArray, data->m_ChildThresholdCount, motion.thresholds);
            root->m_Blend1dData.Set(data);
            nodes.push_back(root);
        } else if (motion.clips.size() != 1) {
            m_Failed = true;
            return nullptr;
        }
        for (AnimationClip* clip : motion.clips)
            nodes.push_back(Leaf(clip, leafIds));
        auto* tree = Record<BlendTreeConstant>();
        Pointers(tree->m_NodeArray, tree->m_NodeCount, nodes);
        return tree;
    }

    // Per motion set its tree (or -1) and the ids of its leaves.
    void Motions(StateConstant& state, const ControllerStateDescription& description, uint32_t motionSets)
    {
        std::vector<int32_t> treeIndices;
        std::vector<BlendTreeConstant*> trees;
        memory::AllocateZeroedArray(state.m_LeafInfoArray, motionSets, 16, m_Heap);
        for (uint32_t m = 0; m < motionSets; ++m) {
            LeafInfoConstant& info = state.m_LeafInfoArray[m];
            // Read before the tree adds its leaves, so it is the position of this set's first
            // clip. In the sample, Locomotion has offsets 0 and 3 and Jump 4 and 5.
            info.m_IndexOffset = static_cast<uint32_t>(m_Compiled.clips.size());
            const bool plays = m < description.motions.size() && !description.motions[m].clips.empty();
            // The index counts only the trees actually built, not the motion sets: a state that
            // plays nothing in set 0 and a clip in set 1 gets -1, 0.
            treeIndices.push_back(plays ? static_cast<int32_t>(trees.size()) : -1);
            if (!plays)
                continue;
            std::vector<uint32_t> leafIds;
            trees.push_back(Tree(description.motions[m], leafIds));
            Values(info.m_IDArray, info.m_IDCount, leafIds);
        }
        // Fewer motions than sets is fine, the rest play nothing; a motion beyond the sets any
        // layer plays refuses the description.
        if (description.motions.size() > motionSets)
            m_Failed = true;
        Values(state.m_BlendTreeConstantIndexArray, state.m_BlendTreeCount, treeIndices);
        Pointers(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount, trees);
    }

    StateConstant* State(const ControllerStateDescription& description,
                         const ControllerStateMachineDescription& machine, uint32_t motionSets)
    {
        StateConstant* state = InitStateConstant(m_Heap, 16);
        const std::string path = machine.name + "." + description.name;
        // Every state of the machine gets the same number of sets, whatever it lists itself.
        Motions(*state, description, motionSets);
        std::vector<TransitionConstant*> transitions;
        for (const ControllerTransitionDescription& transition : description.transitions)
            transitions.push_back(Transition(transition, machine, path));
        Pointers(state->m_TransitionConstantArray, state->m_TransitionConstantCount, transitions);
        // Name and path are separate ids: a state "Jump" is known both as "Jump" and as "Base
        // Layer.Jump". An empty tag is stored as 0 and adds no name.
        state->m_NameID = Name(description.name);
        state->m_PathID = Name(path);
        state->m_TagID = description.tag.empty() ? 0 : Name(description.tag);
        state->m_Speed = description.speed;
        state->m_CycleOffset = description.cycleOffset;
        state->m_IKOnFeet = description.ikOnFeet;
        state->m_Loop = description.loop;
        state->m_Mirror = description.mirror;
        return state;
    }

    StateMachineConstant* StateMachine(const ControllerStateMachineDescription& description, uint32_t motionSets)
    {
        auto* machine = Record<StateMachineConstant>();
        std::vector<StateConstant*> states;
        for (const ControllerStateDescription& state : description.states)
            states.push_back(State(state, description, motionSets));
        std::vector<TransitionConstant*> anyState;
        for (const ControllerTransitionDescription& transition : description.anyStateTransitions)
            anyState.push_back(Transition(transition, description, description.name + ".Any State"));
        Pointers(machine->m_StateConstantArray, machine->m_StateConstantCount, states);
        Pointers(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount, anyState);
        machine->m_DefaultState = description.defaultState;
        machine->m_MotionSetCount = motionSets;
        // Taking at least 1 lets a machine without states through with default state 0; with three
        // states, 0 to 2 are accepted.
        if (description.defaultState >= std::max<std::size_t>(description.states.size(), 1))
            m_Failed = true;
        return machine;
    }

    LayerConstant* Layer(const ControllerLayerDescription& description, uint32_t index)
    {
        LayerConstant* layer = InitLayerConstant(m_Heap, 16);
        // A layer may have no state machine at all, and the marker for that is exempt from the
        // range check.
        if (description.stateMachine != kLayerNoStateMachine &&
            description.stateMachine >= m_Description.stateMachines.size())
            m_Failed = true;
        layer->m_StateMachineIndex = description.stateMachine;
        layer->m_StateMachineMotionSetIndex = description.motionSet;
        layer->m_BodyMask = description.bodyMask;
        // Without entries no mask record is made and the layer's mask stays unset, which differs
        // from a mask with zero elements.
        if (!description.skeletonMask.empty()) {
            std::vector<SkeletonMaskElement> elements;
            for (const SkeletonMaskEntryDescription& entry : description.skeletonMask)
                elements.push_back(SkeletonMaskElement{Name(entry.path), entry.weight});
            auto* mask = Record<SkeletonMask>();
            Values(mask->m_Data, mask->m_Count, elements);
            layer->m_SkeletonMask.Set(mask);
        }
        // The layer's own position in the list.
        layer->m_Binding = index;
        layer->m_LayerBlendingMode = description.blendingMode;
        layer->m_DefaultWeight = description.defaultWeight;
        layer->m_IKPass = description.ikPass;
        layer->m_SyncedLayerAffectsTiming = description.syncedLayerAffectsTiming;
        return layer;
    }

    const ControllerDescription& m_Description;
    CompiledController& m_Compiled;
    // Scratch storage for the records, kept for as long as the compiler lives; CompileController
    // writes them out before it returns.
    memory::ChainedAllocator m_Heap{4096};
    bool m_Failed = false;
};

ControllerMotionDescription OneClip(AnimationClip* clip) { return ControllerMotionDescription{{clip}, "", {}}; }

} // namespace

// The table is built before the checksum that reads it, on each call, so callers need no setup of
// their own.
uint32_t ControllerNameId(const std::string& name)
{
    BuildCrc32Table();
    return ComputeCrc32(name.data(), static_cast<uint32_t>(name.size()));
}

// The arena is emptied at the start, which ends the life of any constant an earlier call left in
// it. A refused description and a failed read both end with the arena and compiled cleared, so no
// half-collected names or clips remain.
bool CompileController(const ControllerDescription& description, gaitwork::memory::ChainedAllocator& arena,
                       CompiledController& compiled)
{
    compiled = CompiledController{};
    arena.Reset();
    ControllerCompiler compiler(description, compiled);
    ControllerConstant* built = compiler.Compile();
    if (built != nullptr) {
        const LabeledArray<uint8_t> bytes = WriteConstantBytes(ControllerConstantTransfer{*built}, "m_Controller");
        // Stands between the reader and the arena so that the size recorded is the length measured
        // for this one read.
        MeasuringAllocator measured(arena);
        compiled.constant = ReadConstantBytes(
            bytes, [&](BinaryReadTransfer& read) { return ReadControllerConstant(read, measured); });
        compiled.size = static_cast<uint32_t>(measured.Length());
    }
    if (compiled.constant != nullptr)
        return true;
    arena.Reset();
    compiled = CompiledController{};
    return false;
}

ControllerDescription EveryPartControllerDescription(const std::vector<AnimationClip*>& clips)
{
    // Positions past the end of the list give null, so a short or empty list still yields a
    // complete description; a null clip takes a place in the clip list like any other.
    auto clip = [&clips](std::size_t i) { return i < clips.size() ? clips[i] : nullptr; };
    ControllerDescription description;
    description.parameters = {{"Speed", kFloatType, 0.5f}, {"Mode", kIntType, 1.0f},
                              {"Grounded", kBoolType, 1.0f}, {"Jump", kTriggerType, 0.0f}};
    ControllerStateMachineDescription machine;
    machine.name = "Base Layer";
    ControllerStateDescription locomotion;
    locomotion.name = "Locomotion";
    locomotion.loop = true;
    // The default Speed of 0.5 lies halfway between the first two thresholds. The second motion, a
    // single clip, is for motion set 1.
    locomotion.motions = {ControllerMotionDescription{{clip(0), clip(1), clip(2)}, "Speed", {0.0f, 1.0f, 2.0f}},
                          OneClip(clip(3))};
    // Destinations are positions in machine.states as filled below: 0 is Locomotion, 1 Jump and 2
    // Idle. Reordering that list would redirect the transitions without any error.
    locomotion.transitions = {ControllerTransitionDescription{1, {{kConditionIf, "Jump", 0.0f, 0.0f}}},
                              ControllerTransitionDescription{2, {{kConditionEquals, "Mode", 2.0f, 0.0f}}, 0.1f}};
    ControllerStateDescription jump;
    jump.name = "Jump";
    jump.speed = 1.5f;
    jump.motions = {OneClip(clip(3)), OneClip(clip(3))};
    jump.transitions = {ControllerTransitionDescription{0, {{kConditionExitTime, "", 0.0f, 0.9f}}, 0.2f, 0.1f, false}};
    // Idle lists no motions, so it gets tree index -1 in every motion set.
    ControllerStateDescription idle;
    idle.name = "Idle";
    idle.tag = "Rest";
    idle.ikOnFeet = false;
    idle.transitions = {ControllerTransitionDescription{0, {{kConditionGreater, "Speed", 0.1f, 0.0f}}}};
    machine.states = {locomotion, jump, idle};
    machine.anyStateTransitions = {ControllerTransitionDescription{2, {{kConditionIfNot, "Grounded", 0.0f, 0.0f}}}};
    description.stateMachines = {machine};
    ControllerLayerDescription base;
    ControllerLayerDescription synced;
    // Set 1 picks the second motion of each state: the single clip of Locomotion and of Jump, and
    // nothing for Idle.
    synced.motionSet = 1;
    synced.skeletonMask = {{"Body", 1.0f}, {"Body/Head", 0.5f}};
    synced.blendingMode = kLayerBlendingAdditive;
    synced.defaultWeight = 0.5f;
    synced.ikPass = false;
    synced.syncedLayerAffectsTiming = true;
    description.layers = {base, synced};
    return description;
}
