/*
 * Builds one character's read-only constants in memory and wraps each playing instance of it in
 * its own mutable blocks. Character's constructor makes the avatar, value bindings, clips and
 * controller in that order, then gathers pointers to them in an evaluation context. An Animator
 * keeps a reference to its Character, creates its avatar blocks and then its controller blocks
 * from a private CountingHeap, and turns parameter ids into slots of its controller memory. A
 * Character must therefore outlive its Animators, and Ready() has to be true before the block
 * accessors are used.
 */
#pragma once

// Two characters built in code for the controller, layer and avatar tests,
// each with the controller the animation system would bind to it:
//  - kHumanoid: the humanoid of HumanoidFixture.h as a human avatar;
//  - kGeneric: a six-node generic avatar whose hips are its root motion bone.
// Both play a controller of the same shape: one state machine with two
// motion sets and two layers. The base layer owns the state machine; the
// override layer is synchronised to it (motion set 1) and plays its own clip
// per state over a narrow mask.
//   state 0 "Locomotion": a 1D tree of three clips on "Speed" (thresholds
//       0, 1, 2), and clip 3 on the override layer;
//   state 1 "Strafe": a simple directional tree on "DirX", "DirY" with
//       children at (0, 0), (1, 0), (0, 1), and clip 7 on the override layer.
// Transitions: Locomotion → Strafe on the "Strafe" trigger or "Mode" = 2;
// Strafe → Locomotion at exit time 0.9; from any state an atomic transition
// to Locomotion when "Mode" > 3.
// Clips animate the motion and bound values; the humanoid's every one of the
// 134 muscle clip slots (body root, goals, body and finger muscles). Bound
// values are a "Blink" float, a "Lean" float driving the "Lean" parameter
// and a "Prop" int read through an int table; the generic avatar's also the
// transforms of its bones.
// Constants live in a chained heap that frees them together; a CountingHeap
// serves the per-animator blocks and counts every call made of it.

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "Runtime/animation/evaluation/AnimatorBlocks.h"
#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "tests/animation/evaluation/ClipTestSupport.h"
#include "tests/animation/evaluation/HumanoidFixture.h"

namespace controller_fixture {

using namespace gaitwork;

// Decides three things in Character: which avatar is built, whether bone transforms join the
// bindings, and which curves each clip carries between its motion and its bound values.
enum class Rig { kHumanoid, kGeneric };

// Parameter ids of the controller.
constexpr uint32_t kSpeedId = 1001;
constexpr uint32_t kDirXId = 1002;
constexpr uint32_t kDirYId = 1003;
constexpr uint32_t kStrafeId = 1004;  // trigger
constexpr uint32_t kModeId = 1005;    // int
constexpr uint32_t kLeanId = 1006;    // driven by the "Lean" curve
// Sizes the id and type tables in BuildParameters as well as the parameter value map.
// BuildBindings also takes the last parameter to be "Lean", so a new parameter belongs before it.
constexpr uint32_t kParameterCount = 6;

// States: index, name id and path id.
constexpr uint32_t kLocomotionState = 0;
constexpr uint32_t kStrafeState = 1;
constexpr uint32_t kLocomotionNameId = 2001;
constexpr uint32_t kStrafeNameId = 2002;
constexpr uint32_t kLocomotionPathId = 3001;
constexpr uint32_t kStrafePathId = 3002;

// Clips of the clip list: the base layer's trees of each state, then the
// override layer's clip of that state.
constexpr uint32_t kClipCount = 8;
// The three clips of a tree must be consecutive, because the tree builders and State derive them
// as first, first + 1 and first + 2.
constexpr uint32_t kLocomotionClips = 0;   // idle, walk, run
constexpr uint32_t kLocomotionOverlayClip = 3;
constexpr uint32_t kStrafeClips = 4;       // centre, right, forward
constexpr uint32_t kStrafeOverlayClip = 7;
// Leaves store both forms of a clip: the leaf for clip 5 has id 505 and index 5. BuildContext
// gives the clip's binding the same id, so the base must be shared by all three places.
constexpr uint32_t kClipIdBase = 500;      // clip i has id 500 + i
constexpr uint32_t kLayerCount = 2;

// Values of the int table read by the "Prop" binding (4-byte stride).
constexpr int32_t kPropTable[3] = {7, 11, 13};

// Every call of it counted; blocks come from the C heap so that the address
// sanitizer sees each one. Safe to call from any thread.
class CountingHeap final : public memory::Allocator {
public:
    CountingHeap() = default;
    CountingHeap(const CountingHeap&) = delete;
    CountingHeap& operator=(const CountingHeap&) = delete;
    // Frees whatever was not handed back, so an owner may drop its heap with blocks still live. It
    // takes no lock, so no other thread may still be using the heap.
    ~CountingHeap()
    {
        for (void* block : m_Live)
            std::free(block);
    }
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // The counter is atomic and is raised before the lock is taken; the mutex guards only the
        // list of live blocks. Calls() can therefore read it without locking.
        ++m_Calls;
        void* block = std::aligned_alloc(align < 16 ? 16 : align, (size + 15) & ~std::size_t(15));
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Live.push_back(block);
        return block;
    }
    // Finds the block by a linear search, then fills its place with the last entry, so the list's
    // order is not kept. A pointer that isn't in the list still counts as a call but changes
    // nothing else.
    void Deallocate(void* pointer) override
    {
        ++m_Calls;
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (void*& block : m_Live) {
            if (block == pointer) {
                std::free(block);
                block = m_Live.back();
                m_Live.pop_back();
                return;
            }
        }
    }
    // Allocations and deallocations add to the same total, so an unchanged value across an
    // evaluation means that it neither took nor returned a block here.
    uint64_t Calls() const { return m_Calls.load(); }
    std::size_t LiveBlocks() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Live.size();
    }

private:
    std::atomic<uint64_t> m_Calls{0};
    mutable std::mutex m_Mutex;
    std::vector<void*> m_Live;
};

// The avatar, controller, clips, bindings and evaluation context of one
// character, read-only once built and shared by all its animators.
class Character {
public:
    // The order of the steps matters. The bindings read the avatar's skeleton and default pose,
    // the clips fill the tables that the context points into, and the context comes last because
    // it stores the addresses of everything before it.
    explicit Character(Rig rig) : m_Rig(rig)
    {
        if (rig == Rig::kHumanoid)
            BuildHumanoidAvatar();
        else
            BuildGenericAvatar();
        BuildBindings();
        BuildClips();
        BuildController();
        BuildContext();
    }
    // The context holds raw pointers into this object's own vectors, so a copied Character would
    // refer to the storage of the one it came from.
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;
    // Runs before any member is destroyed, so the heap and, for the humanoid, the body whose
    // skeleton the avatar was made from both still exist. The other constants are not released one
    // by one; they go with m_Heap.
    ~Character() { DestroyAvatarConstant(m_Avatar, m_Heap); }

    Rig rig() const { return m_Rig; }
    bool IsHuman() const { return m_Rig == Rig::kHumanoid; }
    const AvatarConstant& avatar() const { return *m_Avatar; }
    const ControllerConstant& controller() const { return *m_Controller; }
    const StateMachineConstant& stateMachine() const { return *m_StateMachine; }
    const ValueArrayConstant& bindings() const { return *m_Bindings; }
    const ValueArray& defaultValues() const { return *m_DefaultValues; }
    const AnimatorEvaluationContext& context() const { return m_Context; }
    // Indexed by clip index, not by clip id: clip 5 is at position 5, while its id is 505.
    const ClipMuscleConstant* const* clips() const { return m_Clips.data(); }
    // The accessors for clips, layers and states hand out mutable constants so that a test can
    // vary them. Every Animator of this Character sees such a change, so make it before evaluation
    // starts.
    ClipMuscleConstant& clip(uint32_t index) { return *m_Clips[index]; }
    LayerConstant& layer(uint32_t index) { return *m_Layers[index]; }
    StateConstant& state(uint32_t index) { return *m_States[index]; }
    // Null for the generic character, which has no body.
    const Human* human() const { return m_Body ? &m_Body->human() : nullptr; }

    // Entry positions in the bindings' value constant.
    uint32_t BlinkFloat() const { return 0; }
    uint32_t LeanFloat() const { return 1; }
    // Counts within the int values, as LeanFloat() counts within the floats. "Prop" is int 0
    // although it is the third entry of the bindings, after the two floats.
    uint32_t PropInt() const { return 0; }
    // The generic avatar's nodes.
    static constexpr uint32_t kGenericNodeCount = 6;
    static constexpr int32_t kGenericHips = 1;
    static constexpr int32_t kGenericHead = 3;

private:
    // One clip's bindings: its curves per value of the bindings by type.
    struct ClipTables {
        // Each element is the index of a value's first curve; its other components follow
        // directly, three curves for a position or scale and four for a quaternion. The generic
        // tables hold positions {7}, quaternions {10, 14, 18, 22, 26}, scales {30}, floats {33,
        // 34} and ints {35}. The humanoid has only floats {134, 135} and ints {136}.
        std::vector<int16_t> floats, ints, positions, quaternions, scales;
    };

    void BuildHumanoidAvatar()
    {
        m_Body = std::make_unique<humanoid_fixture::Humanoid>();
        Human& human = m_Body->human();
        // The human's own skeleton pose fills both pose arguments. The null chain, the -1 and the
        // identity transform are the places where the generic avatar passes its root motion bone.
        m_Avatar = CreateAvatarConstant(human.m_Skeleton.Get(), human.m_SkeletonPose.Get(), human.m_SkeletonPose.Get(),
                                        &human, nullptr, -1, xform{}, m_Heap);
    }

    // Root, hips (the root motion bone), spine, head and two legs.
    void BuildGenericAvatar()
    {
        // Positions are relative to the parent: the head stands at 1.0 + 0.3 + 0.4 = 1.7 and the
        // legs start at 0.9. Each parent is listed before its children, and kGenericHips,
        // kGenericHead and the spine's literal 2 in BuildBindings depend on this order.
        static const humanoid_fixture::NodeLayout nodes[kGenericNodeCount] = {
            {"Root", -1, 0, 0, 0},    {"Hips", 0, 0, 1.0f, 0},        {"Spine", 1, 0, 0.3f, 0},
            {"Head", 2, 0, 0.4f, 0},  {"LeftLeg", 1, -0.1f, -0.1f, 0}, {"RightLeg", 1, 0.1f, -0.1f, 0},
        };
        Skeleton* skeleton = CreateSkeleton(kGenericNodeCount, 0, m_Heap);
        SkeletonPose* pose = CreateSkeletonPose(*skeleton, m_Heap);
        for (uint32_t node = 0; node < kGenericNodeCount; ++node) {
            skeleton->m_Node[node].m_ParentId = nodes[node].parent;
            skeleton->m_Node[node].m_AxesId = -1;
            // Ids run from 4000 to 4005. The chain below copies the first two, so the same bone
            // has the same id in both skeletons.
            skeleton->m_ID[node] = 4000 + node;
            pose->m_X[node] = xform{};
            pose->m_X[node].t = float4(nodes[node].x, nodes[node].y, nodes[node].z, 0);
        }
        // The chain from the root to the root motion bone, with the same ids.
        Skeleton* chain = CreateSkeleton(2, 0, m_Heap);
        SkeletonPose* chainPose = CreateSkeletonPose(*chain, m_Heap);
        for (uint32_t node = 0; node < 2; ++node) {
            // Makes a straight chain: node 0 gets parent -1 and node 1 gets parent 0. This matches
            // the full skeleton only because the hips are node 1, directly under the root.
            chain->m_Node[node].m_ParentId = static_cast<int32_t>(node) - 1;
            chain->m_Node[node].m_AxesId = -1;
            chain->m_ID[node] = skeleton->m_ID[node];
            chainPose->m_X[node] = pose->m_X[node];
        }
        m_Avatar = CreateAvatarConstant(skeleton, pose, pose, nullptr, chain, kGenericHips, pose->m_X[kGenericHips],
                                        m_Heap);
        // The chain's pose is no argument of CreateAvatarConstant, so it is attached afterwards,
        // and only if an avatar came back.
        if (m_Avatar != nullptr)
            m_Avatar->m_RootMotionSkeletonPose.Set(chainPose);
    }

    // Floats "Blink" and "Lean", the int "Prop"; the generic avatar's hips
    // position, a rotation per node past the root and the spine's scale.
    void BuildBindings()
    {
        // The order of this list fixes the value indices used elsewhere: the first float is
        // "Blink", the second "Lean". The generic character adds seven more entries, one position,
        // five rotations and a scale, for ten in all.
        std::vector<uint32_t> types = {kFloatType, kFloatType, kIntType};
        if (!IsHuman()) {
            types.push_back(kPositionType);
            for (uint32_t node = 1; node < kGenericNodeCount; ++node)
                types.push_back(kQuaternionType);
            types.push_back(kScaleType);
        }
        m_Bindings = CreateValueArrayConstant(kLastType, static_cast<uint32_t>(types.size()), m_Heap);
        // One running counter per value type, indexed by the type itself. With types float, float,
        // int the entries get indices 0, 1 and 0, so m_Index is a slot in the array of that type
        // and not a position in the list.
        uint32_t next[16] = {};
        for (uint32_t i = 0; i < types.size(); ++i) {
            ValueConstant& entry = m_Bindings->m_ValueArray[i];
            entry.m_ID = 600 + i;
            entry.m_Type = types[i];
            entry.m_Index = next[types[i]]++;
        }
        // Created from the bindings only after every entry has its type and index, since those
        // describe the values that the array has to hold.
        m_DefaultValues = CreateValueArray(*m_Bindings, m_Heap);
        m_DefaultValues->m_FloatValues[0] = 0.25f;
        m_DefaultValues->m_FloatValues[1] = 0.0f;
        // 3 is not an entry of kPropTable, so the default can be told apart from a value that a
        // clip looked up.
        m_DefaultValues->m_IntValues[0] = 3;
        const uint32_t nodeCount = m_Avatar->m_AvatarSkeleton->m_Count;
        // Every bone starts with no bound position, rotation or scale. For the humanoid it stays
        // that way, because its bones have no transform bindings.
        m_BoneBindings.assign(nodeCount, AnimatorBoneBinding{kNoBoundValue, kNoBoundValue, kNoBoundValue});
        if (!IsHuman()) {
            const SkeletonPose& pose = *m_Avatar->m_DefaultPose;
            m_DefaultValues->m_PositionValues[0] = pose.m_X[kGenericHips].t;
            m_BoneBindings[kGenericHips].m_PositionIndex = 0;
            for (uint32_t node = 1; node < kGenericNodeCount; ++node) {
                // Node 0 has no rotation binding, so rotations are shifted by one: the head, node
                // 3, uses quaternion 2. The tables from ClipCurves and the overlay mask in
                // BuildContext use the same shift.
                m_DefaultValues->m_QuaternionValues[node - 1] = pose.m_X[node].q;
                m_BoneBindings[node].m_RotationIndex = node - 1;
            }
            m_DefaultValues->m_ScaleValues[0] = pose.m_X[2].s;
            m_BoneBindings[2].m_ScaleIndex = 0;
        }
        // -1 marks a parameter that no curve drives. Only the last one, "Lean" at position 5, is
        // mapped, to float value 1.
        m_ParameterValueMap.assign(kParameterCount, -1);
        m_ParameterValueMap[kParameterCount - 1] = static_cast<int32_t>(LeanFloat());
    }

    // The curves of clip i (length seconds, forward speed v): motion, then
    // the body root, the feet goals and the 52 muscles (humanoid) or the
    // bones' transforms (generic), then "Blink", "Lean" and "Prop".
    std::vector<evaluation_test::Curve> ClipCurves(uint32_t clip, double length, double speed, ClipTables& tables) const
    {
        using evaluation_test::Curve;
        // One full cycle per clip length, so the sine curves built from w end where they began.
        // Only travel and turning run on past the loop point.
        const double w = 2.0 * std::numbers::pi / length;
        // Shifts each clip by 0.7 radians from the one before, so that clips blended at the same
        // time contribute different poses.
        const double phase = 0.7 * clip;
        // Odd clips turn about the vertical axis. The motion rotation is the quaternion (0, sin(a
        // / 2), 0, cos(a / 2)) with a = turn * t, so clip 3, which lasts 1.5 seconds, ends turned
        // by 0.225 radians.
        const double turn = clip % 2 == 0 ? 0.0 : 0.15;  // radians a second
        // Clip 5, the tree's child at (1, 0), puts its whole speed on x and none on z; every other
        // clip does the reverse.
        const double side = clip == kStrafeClips + 1 ? speed : 0.0;
        const double ahead = clip == kStrafeClips + 1 ? 0.0 : speed;
        std::vector<Curve> curves = {
            [side](double t) { return side * t; },
            [](double) { return 0.0; },
            [ahead](double t) { return ahead * t; },
            [](double) { return 0.0; },
            [turn](double t) { return std::sin(0.5 * turn * t); },
            [](double) { return 0.0; },
            [turn](double t) { return std::cos(0.5 * turn * t); },
        };
        if (IsHuman()) {
            // The root bobs above the ground; the feet step around it.
            curves.push_back([side](double t) { return side * t; });
            // Twice the cycle frequency, so the body rises and falls once per step, between 0.93
            // and 0.97.
            curves.push_back([w](double t) { return 0.95 + 0.02 * std::sin(2.0 * w * t); });
            curves.push_back([ahead](double t) { return ahead * t; });
            // The constants 0, 0, 0, 1 are an identity rotation in x, y, z, w order. Goals need
            // these four curves too, because every goal takes seven slots.
            for (double lane : {0.0, 0.0, 0.0, 1.0})
                curves.push_back([lane](double) { return lane; });
            // -1 is the left foot and 1 the right, the order of the goal slots. The sign also
            // mirrors the sideways offset and reverses the swing, so that one foot goes forward
            // while the other goes back.
            for (double foot : {-1.0, 1.0}) {
                curves.push_back([foot, side](double t) { return 0.1 * foot + side * t; });
                curves.push_back([w, foot](double t) { return 0.08 + 0.04 * (1.0 + std::sin(w * t + foot)); });
                curves.push_back([w, foot, ahead](double t) { return ahead * t + 0.15 * foot * std::sin(w * t); });
                for (double lane : {0.0, 0.0, 0.0, 1.0})
                    curves.push_back([lane](double) { return lane; });
            }
            for (double hand : {-1.0, 1.0}) {
                curves.push_back([hand, side](double t) { return 0.6 * hand + side * t; });
                curves.push_back([w, hand](double t) { return 1.3 + 0.05 * std::sin(w * t - hand); });
                curves.push_back([w, hand, ahead](double t) { return ahead * t - 0.1 * hand * std::sin(w * t); });
                for (double lane : {0.0, 0.0, 0.0, 1.0})
                    curves.push_back([lane](double) { return lane; });
            }
            // Completes the slots: 7 motion, 7 body root, 28 goal and 92 muscle curves make 134.
            // The order of the pushes is the slot order, so a curve inserted anywhere before this
            // point would move all the later ones to wrong slots.
            for (int dof = 0; dof < kHumanDoFCount + 2 * kHandDoFCount; ++dof)
                curves.push_back([w, phase, dof](double t) { return 0.3 * std::sin(w * t + phase + 0.37 * dof); });
        } else {
            // The index is recorded before the curves are pushed, so it names the x component. The
            // same pattern is used for every bound value below.
            tables.positions.push_back(static_cast<int16_t>(curves.size()));
            curves.push_back([side](double t) { return side * t; });
            curves.push_back([w](double t) { return 1.0 + 0.02 * std::sin(2.0 * w * t); });
            curves.push_back([ahead](double t) { return ahead * t; });
            for (uint32_t node = 1; node < kGenericNodeCount; ++node) {
                tables.quaternions.push_back(static_cast<int16_t>(curves.size()));
                const double offset = phase + 0.9 * node;
                // Sine and cosine of the same half angle keep the quaternion at unit length. The
                // bone swings about its x axis by at most 0.3 radians either way, and the offset
                // of 0.9 per node keeps the bones out of step.
                curves.push_back([w, offset](double t) { return std::sin(0.15 * std::sin(w * t + offset)); });
                curves.push_back([](double) { return 0.0; });
                curves.push_back([](double) { return 0.0; });
                curves.push_back([w, offset](double t) { return std::cos(0.15 * std::sin(w * t + offset)); });
            }
            tables.scales.push_back(static_cast<int16_t>(curves.size()));
            curves.push_back([](double) { return 1.0; });
            curves.push_back([w](double t) { return 1.0 + 0.05 * std::sin(w * t); });
            curves.push_back([](double) { return 1.0; });
        }
        tables.floats.push_back(static_cast<int16_t>(curves.size()));
        curves.push_back([w, phase](double t) { return 0.5 + 0.5 * std::sin(w * t + phase); });
        tables.floats.push_back(static_cast<int16_t>(curves.size()));
        curves.push_back([w, speed](double t) { return 0.2 * speed + 0.1 * std::sin(w * t); });
        tables.ints.push_back(static_cast<int16_t>(curves.size()));
        // Stays between 0.1 and 2.3, so it gives an index from 0 to 2 whether it is truncated or
        // rounded, which fits the three entries of kPropTable.
        curves.push_back([w, phase](double t) { return 1.2 + 1.1 * std::sin(w * t + phase); });
        return curves;
    }

    // Lengths, speeds and curve kinds of the eight clips: streamed as imported
    // clips mostly are (the per-animator stream caches play their part), two dense.
    void BuildClips()
    {
        static const double lengths[kClipCount] = {2.0, 1.0, 0.7, 1.5, 1.2, 1.1, 0.9, 1.3};
        static const double speeds[kClipCount] = {0.0, 1.4, 3.5, 0.0, 0.3, 1.2, 1.5, 0.0};
        // Sized once, before the loop, and not resized later: BuildContext keeps pointers to the
        // data of the vectors inside.
        m_ClipTables.resize(kClipCount);
        for (uint32_t i = 0; i < kClipCount; ++i) {
            // Appends to this clip's tables as well as returning the curves, so it must run
            // exactly once per clip; a second call would add each bound value again.
            const std::vector<evaluation_test::Curve> curves = ClipCurves(i, lengths[i], speeds[i], m_ClipTables[i]);
            const auto kind = i == 0 || i == 4 ? evaluation_test::CurveKind::kDense : evaluation_test::CurveKind::kStreamed;
            evaluation_test::ClipParts parts = evaluation_test::AnalyticParts(curves, kind, lengths[i]);
            Clip* clip = evaluation_test::BuildClip(parts, m_Heap);
            ClipMuscleConstant* constant = evaluation_test::BuildMuscleConstant(clip, m_Heap);
            constant->m_StopTime = static_cast<float>(lengths[i]);
            constant->m_LoopTime = true;
            // Loop blending is on for clip 4 alone, so both settings occur within the strafe tree.
            constant->m_LoopBlend = i == 4;
            constant->m_LoopBlendOrientation = true;
            constant->m_LoopBlendPositionY = true;
            // Curve k plays slot k: every slot for the humanoid, the motion for the generic character.
            const int slots = IsHuman() ? kMuscleCurveSlotCount : kTransformSlotCount;
            // Curves past these slots, such as "Blink", "Lean" and "Prop", are not listed here;
            // they are reached through the clip's tables.
            for (int slot = 0; slot < slots; ++slot)
                constant->m_IndexArray[slot] = slot;
            // 0.95 is the value of the humanoid's root height curve at time 0, so the two must be
            // changed together.
            constant->m_StartX.t = float4(0, 0.95f, 0, 0);
            constant->m_LeftFootStartX.t = float4(-0.1f, 0.08f, 0, 0);
            constant->m_RightFootStartX.t = float4(0.1f, 0.08f, 0, 0);
            FillDeltas(*constant, curves, lengths[i]);
            m_Clips.push_back(constant);
        }
    }

    // Stores every curve's value at the start and at the end of the clip. For the run clip the
    // forward motion, curve 2, goes from 0 to 3.5 * 0.7 = 2.45, while a cyclic curve has nearly
    // equal ends. The array is indexed like the curves, bound values included.
    void FillDeltas(ClipMuscleConstant& constant, const std::vector<evaluation_test::Curve>& curves, double length)
    {
        constant.m_ValueArrayDeltaCount = static_cast<uint32_t>(curves.size());
        memory::AllocateArray(constant.m_ValueArrayDelta, constant.m_ValueArrayDeltaCount, ValueDelta{0, 0}, 16, m_Heap);
        for (std::size_t c = 0; c < curves.size(); ++c) {
            constant.m_ValueArrayDelta[c].m_Start = static_cast<float>(curves[c](0.0));
            constant.m_ValueArrayDelta[c].m_Stop = static_cast<float>(curves[c](length));
        }
    }

    template <class T>
    T* Record()
    {
        // Because the record starts as zeros, the builders set only what differs from zero. The
        // chained heap owns it, so nobody frees it singly.
        return memory::AllocateZeroedRecord<T>(m_Heap, 16);
    }

    // Stores the targets in an array of offset pointers and writes their number to count, keeping
    // the two in agreement. One extra zeroed slot is allocated, so an empty list still gets a
    // block of nonzero size.
    template <class T>
    void PointTo(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, const std::vector<T*>& targets)
    {
        count = static_cast<uint32_t>(targets.size());
        auto* pointers = static_cast<OffsetPtr<T>*>(m_Heap.Allocate(sizeof(OffsetPtr<T>) * (count + 1), 16));
        std::memset(static_cast<void*>(pointers), 0, sizeof(OffsetPtr<T>) * (count + 1));
        for (uint32_t i = 0; i < count; ++i)
            pointers[i].Set(targets[i]);
        array.Set(pointers);
    }

    template <class T>
    T* Array(OffsetPtr<T>& array, const std::vector<T>& values)
    {
        memory::AllocateArray(array, static_cast<uint32_t>(values.size()), T{}, 16, m_Heap);
        for (std::size_t i = 0; i < values.size(); ++i)
            array[i] = values[i];
        return array.Get();
    }

    BlendTreeNodeConstant* Node()
    {
        // A zeroed record would have 0 in its id fields, which could pass for an id. They are set
        // to the explicit "no id" value, and the callers then fill in those that their kind of
        // node uses.
        auto* node = Record<BlendTreeNodeConstant>();
        node->m_BlendEventID = kBlendTreeNoId;
        node->m_BlendEventYID = kBlendTreeNoId;
        node->m_ClipID = kBlendTreeNoId;
        node->m_Duration = 1.0f;
        return node;
    }

    BlendTreeNodeConstant* Leaf(uint32_t clip)
    {
        BlendTreeNodeConstant* node = Node();
        node->m_ClipID = kClipIdBase + clip;
        node->m_ClipIndex = clip;
        return node;
    }

    // The first node has to be the root: the child indices 1, 2 and 3 used by the callers are
    // positions in this list. The override layer's tree is a single leaf, which is then its own
    // root.
    BlendTreeConstant* Tree(const std::vector<BlendTreeNodeConstant*>& nodes)
    {
        auto* tree = Record<BlendTreeConstant>();
        PointTo(tree->m_NodeArray, tree->m_NodeCount, nodes);
        return tree;
    }

    // Root 1D node over three leaves.
    BlendTreeConstant* Tree1d(uint32_t firstClip)
    {
        BlendTreeNodeConstant* root = Node();
        root->m_BlendType = kBlend1d;
        root->m_BlendEventID = kSpeedId;
        root->m_ChildCount = 3;
        Array(root->m_ChildIndices, std::vector<uint32_t>{1, 2, 3});
        auto* data = Record<Blend1dDataConstant>();
        data->m_ChildThresholdCount = 3;
        // Thresholds pair with the children by position and rise from left to right. The default
        // "Speed" of 0.5 lies halfway between the first two, so idle and walk weigh the same until
        // a test sets the parameter.
        Array(data->m_ChildThresholdArray, std::vector<float>{0.0f, 1.0f, 2.0f});
        root->m_Blend1dData.Set(data);
        return Tree({root, Leaf(firstClip), Leaf(firstClip + 1), Leaf(firstClip + 2)});
    }

    // Root simple directional node over leaves at (0, 0), (1, 0), (0, 1).
    BlendTreeConstant* Tree2d(uint32_t firstClip)
    {
        BlendTreeNodeConstant* root = Node();
        root->m_BlendType = kBlendSimpleDirectional2d;
        root->m_BlendEventID = kDirXId;
        root->m_BlendEventYID = kDirYId;
        root->m_ChildCount = 3;
        Array(root->m_ChildIndices, std::vector<uint32_t>{1, 2, 3});
        const std::vector<Vector2f> positions = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        auto* data = Record<Blend2dDataConstant>();
        data->m_ChildCount = 3;
        Array(data->m_ChildPositionArray, positions);
        std::vector<float> magnitudes, inverses;
        std::vector<Vector2f> pairs;
        for (const Vector2f& p : positions)
            magnitudes.push_back(std::sqrt(Dot(p, p)));
        // Fills two 3 by 3 tables row by row, with the pair (to, from) at to * 3 + from. For to =
        // 1 and from = 2 the entry is 5, the vector is (1, -1) and the stored inverse is 1 / 2 =
        // 0.5. On the diagonal the vector is zero, and the test stores 0 there instead of dividing
        // by zero.
        for (const Vector2f& to : positions) {
            for (const Vector2f& from : positions) {
                const Vector2f d = to - from;
                pairs.push_back(d);
                inverses.push_back(Dot(d, d) > 0.0f ? 1.0f / Dot(d, d) : 0.0f);
            }
        }
        Array(data->m_ChildMagnitudeArray, magnitudes);
        Array(data->m_ChildPairVectorArray, pairs);
        Array(data->m_ChildPairAvgMagInvArray, inverses);
        // One neighbour list per child, all left zeroed.
        auto* neighbours = static_cast<MotionNeighborList*>(m_Heap.Allocate(3 * sizeof(MotionNeighborList), 16));
        std::memset(static_cast<void*>(neighbours), 0, 3 * sizeof(MotionNeighborList));
        data->m_ChildNeighborListArray.Set(neighbours);
        root->m_Blend2dData.Set(data);
        return Tree({root, Leaf(firstClip), Leaf(firstClip + 1), Leaf(firstClip + 2)});
    }

    // Only some arguments matter for each mode: the trigger condition passes a threshold of 0, and
    // the exit time condition passes parameter 0 and puts its 0.9 in the last argument.
    ConditionConstant* Condition(uint32_t mode, uint32_t parameter, float threshold, float exitTime = 0.0f)
    {
        auto* condition = Record<ConditionConstant>();
        *condition = ConditionConstant{mode, parameter, threshold, exitTime};
        return condition;
    }

    TransitionConstant* Transition(uint32_t destination, uint32_t id, float duration, float offset,
                                   const std::vector<ConditionConstant*>& conditions, bool atomic = false)
    {
        auto* transition = Record<TransitionConstant>();
        PointTo(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, conditions);
        transition->m_DestinationState = destination;
        transition->m_ID = id;
        // Keeps the two ids of a transition distinct: transition 2 has user id 102.
        transition->m_UserID = id + 100;
        transition->m_TransitionDuration = duration;
        transition->m_TransitionOffset = offset;
        transition->m_Atomic = atomic;
        // This concerns the any-state transition above all, since its destination, Locomotion, may
        // already be the current state.
        transition->m_CanTransitionToSelf = false;
        return transition;
    }

    // A state playing tree 0 on motion set 0 and the leaf tree 1 (the
    // override layer's clip) on motion set 1.
    StateConstant* State(uint32_t nameId, uint32_t pathId, BlendTreeConstant* tree, uint32_t firstClip,
                         uint32_t overlayClip, float speed)
    {
        auto* state = Record<StateConstant>();
        state->m_BlendTreeCount = 2;
        // Maps each motion set to a tree of this state: set 0, the base layer, to the blend tree
        // and set 1, the override layer, to the single leaf. The leaf infos below follow the same
        // order.
        Array(state->m_BlendTreeConstantIndexArray, std::vector<int32_t>{0, 1});
        auto* leaves = static_cast<LeafInfoConstant*>(m_Heap.Allocate(2 * sizeof(LeafInfoConstant), 16));
        std::memset(static_cast<void*>(leaves), 0, 2 * sizeof(LeafInfoConstant));
        leaves[0].m_IDCount = 3;
        Array(leaves[0].m_IDArray, std::vector<uint32_t>{kClipIdBase + firstClip, kClipIdBase + firstClip + 1,
                                                         kClipIdBase + firstClip + 2});
        // Position k in the id array stands for clip index offset + k. Strafe has offset 4 and ids
        // 504 to 506, so its second leaf is clip 5.
        leaves[0].m_IndexOffset = firstClip;
        leaves[1].m_IDCount = 1;
        Array(leaves[1].m_IDArray, std::vector<uint32_t>{kClipIdBase + overlayClip});
        leaves[1].m_IndexOffset = overlayClip;
        state->m_LeafInfoArray.Set(leaves);
        PointTo(state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount,
                std::vector<BlendTreeConstant*>{tree, Tree({Leaf(overlayClip)})});
        state->m_NameID = nameId;
        state->m_PathID = pathId;
        state->m_TagID = 0;
        state->m_Speed = speed;
        state->m_CycleOffset = 0.0f;
        state->m_IKOnFeet = true;
        state->m_Loop = true;
        state->m_Mirror = false;
        return state;
    }

    void BuildStateMachine()
    {
        StateConstant* locomotion =
            State(kLocomotionNameId, kLocomotionPathId, Tree1d(kLocomotionClips), kLocomotionClips, kLocomotionOverlayClip, 1.0f);
        StateConstant* strafe = State(kStrafeNameId, kStrafePathId, Tree2d(kStrafeClips), kStrafeClips, kStrafeOverlayClip, 1.25f);
        // "Mode" picks between the conditions: 2 satisfies the equality here, 3 satisfies nothing,
        // and 4 satisfies the any-state condition below, which is strictly greater than 3.
        PointTo(locomotion->m_TransitionConstantArray, locomotion->m_TransitionConstantCount,
                std::vector<TransitionConstant*>{
                    Transition(kStrafeState, 1, 0.25f, 0.0f, {Condition(kConditionIf, kStrafeId, 0.0f)}),
                    Transition(kStrafeState, 2, 0.1f, 0.2f, {Condition(kConditionEquals, kModeId, 2.0f)})});
        PointTo(strafe->m_TransitionConstantArray, strafe->m_TransitionConstantCount,
                std::vector<TransitionConstant*>{
                    Transition(kLocomotionState, 3, 0.2f, 0.1f, {Condition(kConditionExitTime, 0, 0.0f, 0.9f)})});
        m_States = {locomotion, strafe};
        m_StateMachine = Record<StateMachineConstant>();
        PointTo(m_StateMachine->m_StateConstantArray, m_StateMachine->m_StateConstantCount, m_States);
        PointTo(m_StateMachine->m_AnyStateTransitionConstantArray, m_StateMachine->m_AnyStateTransitionConstantCount,
                std::vector<TransitionConstant*>{Transition(kLocomotionState, 4, 0.3f, 0.0f,
                                                            {Condition(kConditionGreater, kModeId, 3.0f)}, true)});
        m_StateMachine->m_DefaultState = kLocomotionState;
        // Must match the two trees per state and the motion set numbers 0 and 1 that the layers
        // use.
        m_StateMachine->m_MotionSetCount = 2;
    }

    // "Speed", "DirX", "DirY" floats, the "Strafe" trigger, the "Mode" int and the "Lean" float.
    void BuildParameters(ControllerConstant& controller)
    {
        static const uint32_t ids[kParameterCount] = {kSpeedId, kDirXId, kDirYId, kStrafeId, kModeId, kLeanId};
        static const uint32_t types[kParameterCount] = {kFloatType, kFloatType, kFloatType, kTriggerType, kIntType, kFloatType};
        ValueArrayConstant* parameters = CreateValueArrayConstant(kLastType, kParameterCount, m_Heap);
        uint32_t next[16] = {};
        for (uint32_t i = 0; i < kParameterCount; ++i) {
            ValueConstant& entry = parameters->m_ValueArray[i];
            entry.m_ID = ids[i];
            entry.m_Type = types[i];
            // Triggers share the counter of the bools because they are stored in the bool array.
            // The slots come out as floats "Speed" 0, "DirX" 1, "DirY" 2 and "Lean" 3, bool
            // "Strafe" 0 and int "Mode" 0. The entry itself keeps its trigger type.
            entry.m_Index = next[types[i] == kTriggerType ? kBoolType : types[i]]++;
        }
        ValueArray* defaults = CreateValueArray(*parameters, m_Heap);
        defaults->m_FloatValues[0] = 0.5f;
        controller.m_Values.Set(parameters);
        controller.m_DefaultValues.Set(defaults);
    }

    LayerConstant* Layer(uint32_t motionSet, const HumanPoseMask& bodyMask, float weight)
    {
        auto* layer = Record<LayerConstant>();
        // Both layers name the same state machine and differ only in the motion set they read from
        // it. The motion set number also serves as the layer's binding index and gives the IK pass
        // to the base layer alone.
        layer->m_StateMachineIndex = 0;
        layer->m_StateMachineMotionSetIndex = motionSet;
        layer->m_BodyMask = bodyMask;
        layer->m_Binding = motionSet;
        layer->m_LayerBlendingMode = kLayerBlendingOverride;
        layer->m_DefaultWeight = weight;
        layer->m_IKPass = motionSet == 0;
        layer->m_SyncedLayerAffectsTiming = false;
        return layer;
    }

    // The override layer moves the arms (muscles 37 to 51 and the hands) only.
    static HumanPoseMask ArmsMask()
    {
        HumanPoseMask mask{0, 0};
        for (uint32_t dof = 37; dof < kHumanDoFCount; ++dof)
            mask.Set(kMaskDoFBit + dof, true);
        mask.Set(kMaskLeftHandBit, true);
        mask.Set(kMaskRightHandBit, true);
        return mask;
    }

    void BuildController()
    {
        // Comes first because the controller record stores a pointer to the state machine, which
        // does not exist until this call.
        BuildStateMachine();
        m_Controller = Record<ControllerConstant>();
        m_Layers = {Layer(0, HumanPoseMask{}, 1.0f), Layer(1, ArmsMask(), 0.5f)};
        PointTo(m_Controller->m_LayerArray, m_Controller->m_LayerCount, m_Layers);
        PointTo(m_Controller->m_StateMachineArray, m_Controller->m_StateMachineCount,
                std::vector<StateMachineConstant*>{m_StateMachine});
        BuildParameters(*m_Controller);
    }

    // Per clip its tables; per layer its value mask: the base layer every
    // value, the override layer "Blink" and (generic) the head's rotation.
    void BuildContext()
    {
        for (uint32_t i = 0; i < kClipCount; ++i) {
            const ClipTables& tables = m_ClipTables[i];
            // Tables without entries are passed as null, which is the case for the humanoid's
            // positions, rotations and scales. The final 3 is the number of entries in kPropTable
            // and has to change with it.
            m_ClipBindings.push_back(AnimatorClipBinding{
                m_Clips[i], kClipIdBase + i, tables.floats.data(), tables.ints.data(),
                tables.positions.empty() ? nullptr : tables.positions.data(),
                tables.quaternions.empty() ? nullptr : tables.quaternions.data(),
                tables.scales.empty() ? nullptr : tables.scales.data(),
                reinterpret_cast<const uint8_t*>(kPropTable), 3});
        }
        ValueArrayMask* all = CreateValueArrayMask(*m_Bindings, m_Heap);
        ValueArrayMaskFill(*all, 1);
        ValueArrayMask* overlay = CreateValueArrayMask(*m_Bindings, m_Heap);
        // Starts from nothing and enables single values, so the override layer leaves "Lean" and
        // "Prop" to the base layer.
        ValueArrayMaskFill(*overlay, 0);
        overlay->m_FloatValues[BlinkFloat()] = 1;
        if (!IsHuman())
            overlay->m_QuaternionValues[kGenericHead - 1] = 1;
        // Ordered like m_Layers: element i belongs to layer i.
        m_LayerBindings = {AnimatorLayerBinding{all, true}, AnimatorLayerBinding{overlay, false}};

        // From here on the vectors behind these data() pointers must not grow or be reassigned, or
        // the context would point to released storage.
        m_Context.m_DefaultValues = m_DefaultValues;
        m_Context.m_ValueConstant = m_Bindings;
        m_Context.m_ParameterValueMap = m_ParameterValueMap.data();
        m_Context.m_ClipCount = kClipCount;
        m_Context.m_ClipBindings = m_ClipBindings.data();
        // The int table is handed over as bytes, so readers need this stride to step from one
        // 4-byte entry to the next.
        m_Context.m_IntTableStride = sizeof(int32_t);
        m_Context.m_GravityWeightIndex = -1;
        m_Context.m_LayerCount = kLayerCount;
        m_Context.m_LayerBindings = m_LayerBindings.data();
        m_Context.m_BoneCount = static_cast<uint32_t>(m_BoneBindings.size());
        m_Context.m_BoneBindings = m_BoneBindings.data();
        m_Context.m_AvatarConstant = m_Avatar;
        m_Context.m_ControllerConstant = m_Controller;
    }

    Rig m_Rig;
    // Declared ahead of the other storage, so it is destroyed after the vectors and the humanoid
    // body below.
    memory::ChainedAllocator m_Heap{256 * 1024};
    std::unique_ptr<humanoid_fixture::Humanoid> m_Body;
    AvatarConstant* m_Avatar = nullptr;
    ValueArrayConstant* m_Bindings = nullptr;
    ValueArray* m_DefaultValues = nullptr;
    std::vector<ClipMuscleConstant*> m_Clips;
    std::vector<ClipTables> m_ClipTables;
    std::vector<StateConstant*> m_States;
    StateMachineConstant* m_StateMachine = nullptr;
    std::vector<LayerConstant*> m_Layers;
    ControllerConstant* m_Controller = nullptr;
    std::vector<int32_t> m_ParameterValueMap;
    std::vector<AnimatorClipBinding> m_ClipBindings;
    std::vector<AnimatorLayerBinding> m_LayerBindings;
    std::vector<AnimatorBoneBinding> m_BoneBindings;
    AnimatorEvaluationContext m_Context{};
};

// One animator of a character: every per-instance block, made through a
// CountingHeap, and the global skeleton pose its skeleton write fills.
class Animator {
public:
    explicit Animator(const Character& character) : m_Character(character)
    {
        // The second call runs only if the first succeeded. If either fails, m_Ready stays false
        // and no global pose is made.
        m_Ready = CreateAnimatorAvatarBlocks(m_Blocks, &character.avatar(), false, m_Heap) &&
                  CreateAnimatorControllerBlocks(m_Blocks, character.controller(), character.clips(), kClipCount,
                                                 character.bindings(), m_Heap);
        if (m_Ready && character.avatar().m_AvatarSkeleton.Get() != nullptr)
            m_GlobalPose = CreateSkeletonPose(*character.avatar().m_AvatarSkeleton, m_Heap);
    }
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    ~Animator()
    {
        // Uses m_Heap, which is still alive here because members are destroyed only after this
        // body. Blocks still live after these two calls are freed by the heap's own destructor.
        DestroySkeletonPose(m_GlobalPose, m_Heap);
        DestroyAnimatorAvatarBlocks(m_Blocks, m_Heap);
    }

    // Whether every block was made.
    bool Ready() const { return m_Ready; }
    const Character& character() const { return m_Character; }
    AnimatorBlocks& blocks() { return m_Blocks; }
    const AnimatorBlocks& blocks() const { return m_Blocks; }
    AvatarInput& input() { return *m_Blocks.m_Input; }
    AvatarMemory& memory() { return *m_Blocks.m_Memory; }
    AvatarWorkspace& workspace() { return *m_Blocks.m_Workspace; }
    AvatarOutput& output() { return *m_Blocks.m_Output; }
    // Controller memory and workspace hang off the avatar's blocks, so both accessors follow two
    // pointers without a check.
    ControllerMemory& controllerMemory() { return *m_Blocks.m_Memory->m_ControllerMemory; }
    ControllerWorkspace& controllerWorkspace() { return *m_Blocks.m_Workspace->m_ControllerWorkspace; }
    // Index 0 is enough, since the controller has one state machine that both layers share.
    StateMachineMemory& stateMachineMemory() { return *controllerMemory().m_StateMachineMemory[0]; }
    SkeletonPose* globalPose() { return m_GlobalPose; }
    CountingHeap& heap() { return m_Heap; }

    // Parameters by id; nothing for an id the controller lacks.
    void SetFloat(uint32_t id, float value) { Set(id, value, false); }
    // The value passes through a float on its way to Set, so integers are exact up to 2^24 in
    // magnitude.
    void SetInt(uint32_t id, int32_t value) { Set(id, static_cast<float>(value), false); }
    void SetTrigger(uint32_t id) { Set(id, 1.0f, true); }
    // Returns 0 both for an unknown id and for a parameter that is not a float, so 0 alone does
    // not prove that a parameter exists. It reads controller memory, where the value driven by the
    // "Lean" curve can be seen too.
    float GetFloat(uint32_t id) const
    {
        const ValueConstant* entry = Entry(id);
        return entry != nullptr && entry->m_Type == kFloatType ? m_Blocks.m_Memory->m_ControllerMemory->m_Values->m_FloatValues[entry->m_Index] : 0.0f;
    }
    // The index is not checked and must be below kLayerCount.
    void SetLayerWeight(uint32_t layer, float weight) { controllerMemory().m_LayerWeights[layer] = weight; }

private:
    // Finds the description of a parameter, not its value. The position found and the entry's
    // m_Index differ: "Lean" is entry 5 but float slot 3.
    const ValueConstant* Entry(uint32_t id) const
    {
        const ValueArrayConstant& parameters = *m_Character.controller().m_Values;
        const int32_t index = FindValueIndex(&parameters, id);
        return index < 0 ? nullptr : &parameters.m_ValueArray[index];
    }
    // The parameter's declared type decides which array is written. An int parameter takes the
    // value truncated, so SetFloat with 2.7 on "Mode" stores 2. Bools and triggers are written
    // only when the boolean flag is set, so SetFloat or SetInt on "Strafe" does nothing.
    void Set(uint32_t id, float value, bool boolean)
    {
        const ValueConstant* entry = Entry(id);
        if (entry == nullptr)
            return;
        ValueArray& values = *controllerMemory().m_Values;
        if (boolean && (entry->m_Type == kBoolType || entry->m_Type == kTriggerType))
            values.m_BoolValues[entry->m_Index] = value != 0.0f;
        else if (entry->m_Type == kIntType)
            values.m_IntValues[entry->m_Index] = static_cast<int32_t>(value);
        else if (entry->m_Type == kFloatType)
            values.m_FloatValues[entry->m_Index] = value;
    }

    const Character& m_Character;
    // Private to this animator, so its call count covers this animator's blocks only, even when
    // several share a Character.
    CountingHeap m_Heap;
    AnimatorBlocks m_Blocks{};
    bool m_Ready = false;
    SkeletonPose* m_GlobalPose = nullptr;
};

} // namespace controller_fixture
