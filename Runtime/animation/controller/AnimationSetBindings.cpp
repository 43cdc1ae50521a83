/*
 * Works out which curve of each clip drives which shared property of a controller, and builds the
 * binding tables and playback memory from that. CreateAnimationSetBindings leads: it makes the
 * set, then BindClips resolves the clips, gathers and sorts what they bind, numbers one slot per
 * distinct property and fills each clip's tables. The value table, layer masks and parameter slots
 * come after, as they read the stored lists. Working arrays are temporary, while results come from
 * the caller's allocator and partly point into the clips' own data. When a step fails, the destroy
 * functions take down the partly built record.
 */
#include "Runtime/animation/controller/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/animation/binding/PropertyBinding.h"
#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/evaluation/BlendTree.h"
#include "Runtime/animation/evaluation/Clip.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabeledArray.h"

using gaitwork::memory::Allocator;

namespace {

constexpr uint16_t kTransformClassID = 4;
constexpr uint16_t kAnimatorClassID = 95;
constexpr uint32_t kGravityWeightValue = 43;

// Scratch storage for the building steps; StoreLists copies out what has to outlive them.
template <class T>
using TempArray = LabeledArray<T>;

template <class T>
TempArray<T> MakeTempArray()
{
    return TempArray<T>{LabelAllocator<T>(MemoryLabel::TempAlloc)};
}

// Room for count elements of T; null for a count of 0 or when the allocator fails.
template <class T>
T* AllocateElements(std::size_t count, Allocator& allocator)
{
    // A count of 0 must not reach the allocator, because callers read null together with a count
    // of 0 as success. The alignment is never below 4, so an int16_t table still starts on a
    // 4-byte boundary.
    if (count == 0)
        return nullptr;
    return static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? 4 : alignof(T)));
}

// count elements each set to value (none for a count of 0); false only
// when the allocator fails.
template <class T>
bool AllocateFilled(T*& array, std::size_t count, const T& value, Allocator& allocator)
{
    // The pointer is stored in the owning record before success is judged, so when a later step
    // fails the destroy functions find and free it.
    array = AllocateElements<T>(count, allocator);
    if (array != nullptr)
        std::fill(array, array + count, value);
    return count == 0 || array != nullptr;
}

// Copies raw bytes, so T must be a type that memcpy can duplicate; as in AllocateFilled, a count
// of 0 gives null and still succeeds.
template <class T>
bool AllocateCopy(T*& array, const T* source, std::size_t count, Allocator& allocator)
{
    array = AllocateElements<T>(count, allocator);
    if (array != nullptr)
        std::memcpy(array, source, sizeof(T) * count);
    return count == 0 || array != nullptr;
}

// One record set to value; null when the allocator fails.
template <class T>
T* NewRecord(const T& value, Allocator& allocator)
{
    auto* record = static_cast<T*>(allocator.Allocate(sizeof(T), 8));
    if (record != nullptr)
        *record = value;
    return record;
}

// The record when it was made whole, else null after destroying what it holds.
template <class T>
T* KeepIfMade(bool made, T* record, void (*destroy)(T*, Allocator&), Allocator& allocator)
{
    if (made)
        return record;
    // Steps that did not run left their pointers null, so destroy has to accept a record that is
    // only partly filled.
    destroy(record, allocator);
    return nullptr;
}

// Accepts null for arrays that were never made, and strips const so that arrays held through
// pointers to const can be released too.
template <class T>
void Free(T* array, Allocator& allocator)
{
    if (array != nullptr)
        allocator.Deallocate(const_cast<std::remove_const_t<T>*>(array));
}

bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.classID == kTransformClassID;
}

// Attribute 1 is a position, 2 a rotation quaternion and 3 a scale, the split that NumberSlots and
// TransformKind rely on.
bool IsTransformAttribute(uint32_t attribute)
{
    return attribute >= 1 && attribute <= 3;
}

// Equality is taken from the sort order itself, so whatever the sort leaves side by side as
// equivalent lands in one slot. Two transform bindings match on attribute and path alone.
bool SameBinding(const GenericBinding& a, const GenericBinding& b)
{
    return !AnimationSetBindingLess(a, b) && !AnimationSetBindingLess(b, a);
}

// A slot moves from new to constant or animated, and from constant to animated, but never back.
// CollectSlots leaves none in the new state, since it makes a slot only together with its first
// occurrence.
enum SlotState : uint8_t { kStateNew = 0, kStateConstant = 2, kStateAnimated = 3 };

// One curve of one clip that binds a property.
struct Occurrence {
    // Points into the clip's own binding array, which must stay unchanged while the slots are
    // built.
    const GenericBinding* binding;
    uint32_t clip;      // among the bound clips
    uint32_t sequence;  // walking order over every bound clip
    uint32_t curve;     // the clip's curve position of the property
    const float* constants;  // the values when the curves are constant in the clip, else null
};

// One distinct property of the clips.
struct Slot {
    const GenericBinding* binding;
    // Borrowed from the first clip seen with constant curves for the property. Once the state is
    // animated the pointer is no longer read.
    const float* constants;  // the values it keeps in every clip, while constant
    uint32_t floatCount;
    // Kind and index hold placeholders (kLastType and -1) until NumberSlots assigns them.
    int32_t kind;
    int32_t index;
    uint8_t state;
};

// A clip whose muscle clip is bound.
struct BoundClip {
    // Points into the set's clip array, which is allocated at its full size before the clips are
    // resolved and does not move.
    AnimationSetClip* entry;
    const GenericBinding* bindings;
    uint32_t bindingCount;
};

// Floats one binding takes among the clip's curves. A transform of an
// unknown attribute takes one, like every other binding.
uint32_t CurveWidth(const GenericBinding& binding)
{
    // Summing the widths gives the curve positions: a position, a quaternion and a float binding
    // in a row start at 0, 3 and 7, and the next one at 8.
    return IsTransformBinding(binding) ? TransformBindingFloatCount(binding.attribute) : 1;
}

// Whether the binding needs a value slot: muscle curves play the human pose
// and transforms of an unknown attribute drive nothing.
bool TakesSlot(const GenericBinding& binding)
{
    if (IsTransformBinding(binding))
        return IsTransformAttribute(binding.attribute);
    return !IsMuscleBinding(binding);
}

// Gives -1 when no entry is set, so that adding one yields a curve count of 0; a largest entry of
// 57 yields 58.
int32_t LargestIndexEntry(const gaitwork::ClipMuscleConstant& clip)
{
    int32_t largest = -1;
    for (int32_t entry : clip.m_IndexArray)
        largest = std::max(largest, entry);
    return largest;
}

const char* ClipName(const AnimationClip& clip)
{
    // A std::string cannot be built from a null pointer, so a missing name becomes empty text for
    // the error message.
    const char* name = clip.GetName();
    return name == nullptr ? "" : name;
}

// False, with one error naming the clip, when a property the clip binds
// starts at or past the curve positions a slot table can hold.
bool FitsSlotTables(const AnimationClip& clip, const GenericBinding* bindings, uint32_t count)
{
    // Held in 64 bits because up to UINT32_MAX bindings of 4 floats each would overflow a 32-bit
    // sum.
    uint64_t curve = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The tables store positions as int16_t, so the start of each slot-taking binding is
        // tested. Bindings without a slot are never written there and may lie past the limit.
        if (TakesSlot(bindings[i]) && curve >= kAnimationSetCurveLimit) {
            ErrorString(("Animation clip '" + std::string(ClipName(clip)) + "' binds curve " + std::to_string(curve) +
                         ", past the " + std::to_string(kAnimationSetCurveLimit) +
                         " curves a controller can bind; its properties are left unbound")
                            .c_str(),
                        clip.GetInstanceID());
            return false;
        }
        curve += CurveWidth(bindings[i]);
    }
    return true;
}

// Resolves the clips into the set's entries; the clips with a muscle clip
// (and bindings that fit the slot tables) are returned in clip order.
TempArray<BoundClip> ResolveClips(std::span<const PPtr<AnimationClip>> clips, AnimationSet& set)
{
    TempArray<BoundClip> bound = MakeTempArray<BoundClip>();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        AnimationSetClip& entry = set.m_ClipArray[i];
        // Set for unresolved clips as well, so an entry keeps its place in the controller's clip
        // list even when it ends up with no muscle clip.
        entry.m_ClipIndex = static_cast<int32_t>(i);
        AnimationClip* clip = clips[i].Resolve();
        gaitwork::ClipMuscleConstant* muscleClip = clip == nullptr ? nullptr : clip->GetRuntimeClip();
        if (muscleClip == nullptr)
            continue;
        AnimationClipBindingConstant& constant = clip->GetBindingConstant();
        const auto count = static_cast<uint32_t>(std::min<std::size_t>(constant.genericBindings.size(), UINT32_MAX));
        if (!FitsSlotTables(*clip, constant.genericBindings.data(), count))
            continue;
        // Assigned only after the checks above; a refused clip keeps a null m_Clip, which makes
        // CreateAnimationSetMemory skip it.
        entry.m_Clip = muscleClip;
        static_assert(sizeof(PPtr<Object>) == sizeof(InstanceID));
        // The mapping is not copied: the clip's array of references is viewed as plain instance
        // IDs, hence the size check, and the clip must outlive the set with that array unchanged.
        entry.m_PPtrCurveMapping = reinterpret_cast<const InstanceID*>(constant.pptrCurveMapping.data());
        bound.push_back(BoundClip{&entry, constant.genericBindings.data(), count});
    }
    return bound;
}

// Every curve of every bound clip that binds a property, in walking order.
// Constant transform curves carry their values; ones that would read past
// the clip's constants count as animated.
TempArray<Occurrence> CollectOccurrences(const TempArray<BoundClip>& clips)
{
    TempArray<Occurrence> occurrences = MakeTempArray<Occurrence>();
    std::size_t total = 0;
    for (const BoundClip& clip : clips)
        total += clip.bindingCount;
    occurrences.reserve(total);
    for (uint32_t c = 0; c < clips.size(); ++c) {
        const gaitwork::Clip* curves = clips[c].entry->m_Clip->m_Clip.Get();
        // A clip numbers its streamed curves first, then the dense ones, then the constant ones,
        // so this is the position of the first constant curve. Widening before the addition keeps
        // the sum from wrapping.
        const uint64_t varying =
            curves == nullptr ? 0 : uint64_t(StreamedCurveCount(*curves)) + DenseCurveCount(*curves);
        const uint64_t constantCount = curves == nullptr ? 0 : ConstantCurveCount(*curves);
        const float* constantData = curves == nullptr ? nullptr : curves->m_ConstantClip.m_Data.Get();
        uint64_t curve = 0;
        for (uint32_t b = 0; b < clips[c].bindingCount; ++b) {
            const GenericBinding& binding = clips[c].bindings[b];
            const uint32_t width = CurveWidth(binding);
            if (TakesSlot(binding)) {
                // With 10 varying and 7 constant curves, a position at 10 reads constants 0 to 2
                // and a quaternion at 13 reads 3 to 6. A scale at 17 would end at 20, past 17, and
                // stays null. Bindings other than transforms stay null too and so count as
                // animated.
                const float* constants = nullptr;
                if (IsTransformBinding(binding) && constantData != nullptr && curve >= varying &&
                    curve + width <= varying + constantCount)
                    constants = constantData + (curve - varying);
                // The sequence is the list's size before the append, which numbers the occurrences
                // from 0 in walking order. The curve position fits 32 bits because FitsSlotTables
                // has already bounded it.
                occurrences.push_back(Occurrence{&binding, c, static_cast<uint32_t>(occurrences.size()),
                                                 static_cast<uint32_t>(curve), constants});
            }
            // Advances for bindings without a slot as well, because their curves still take up
            // room in the clip and shift the ones behind them.
            curve += width;
        }
    }
    return occurrences;
}

// Sorts the occurrences by property (walking order within one) and gives
// each distinct property a slot with its state over every clip; slotOf
// receives each occurrence's slot, in sorted order.
TempArray<Slot> CollectSlots(TempArray<Occurrence>& occurrences, TempArray<uint32_t>& slotOf)
{
    // std::sort is not stable, so the sequence breaks ties; FillClipTables depends on that order
    // when one clip binds a property twice.
    std::sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
        if (AnimationSetBindingLess(*a.binding, *b.binding))
            return true;
        if (AnimationSetBindingLess(*b.binding, *a.binding))
            return false;
        return a.sequence < b.sequence;
    });
    TempArray<Slot> slots = MakeTempArray<Slot>();
    slotOf.resize(occurrences.size());
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        const Occurrence& occurrence = occurrences[i];
        // Equivalent bindings are adjacent after the sort, so comparing with the newest slot is
        // enough to detect a new property.
        if (slots.empty() || !SameBinding(*slots.back().binding, *occurrence.binding))
            slots.push_back(Slot{occurrence.binding, nullptr, CurveWidth(*occurrence.binding), gaitwork::kLastType, -1,
                                 kStateNew});
        Slot& slot = slots.back();
        slotOf[i] = static_cast<uint32_t>(slots.size() - 1);
        // Two clips holding a position at {0, 1, 0} keep the slot constant; a third holding {0, 2,
        // 0} turns it animated for good. Clips that do not bind the property have no say. The
        // comparison is bytewise, so 0.0 and -0.0 count as different.
        if (occurrence.constants == nullptr) {
            slot.state = kStateAnimated;
        } else if (slot.state == kStateNew) {
            slot.state = kStateConstant;
            slot.constants = occurrence.constants;
        } else if (slot.state == kStateConstant &&
                   std::memcmp(slot.constants, occurrence.constants, sizeof(float) * slot.floatCount) != 0) {
            slot.state = kStateAnimated;
        }
    }
    return slots;
}

// While slots are numbered each field is the next free index of its kind; afterwards it is the
// length of that kind's table in each bound clip.
struct KindCounts {
    int32_t positions = 0;
    int32_t quaternions = 0;
    int32_t scales = 0;
    int32_t floats = 0;
    int32_t ints = 0;
};

// The slots in value order (animated ones first, each group in property
// order), each given its kind and index among the slots of its kind.
TempArray<uint32_t> NumberSlots(TempArray<Slot>& slots, KindCounts& counts)
{
    TempArray<uint32_t> order = MakeTempArray<uint32_t>();
    order.reserve(slots.size());
    // One pass per state puts the animated slots in front. If positions A, B and C sort in that
    // order and only B is constant, the order is A, C, B with indices 0, 1 and 2.
    for (uint8_t state : {kStateAnimated, kStateConstant})
        for (uint32_t i = 0; i < slots.size(); ++i)
            if (slots[i].state == state)
                order.push_back(i);
    for (uint32_t i : order) {
        Slot& slot = slots[i];
        const GenericBinding& binding = *slot.binding;
        // TakesSlot let through only transform attributes 1 to 3, so the last branch for
        // transforms can only be a scale.
        if (IsTransformBinding(binding)) {
            if (binding.attribute == 1) {
                slot.kind = gaitwork::kPositionType;
                slot.index = counts.positions++;
            } else if (binding.attribute == 2) {
                slot.kind = gaitwork::kQuaternionType;
                slot.index = counts.quaternions++;
            } else {
                slot.kind = gaitwork::kScaleType;
                slot.index = counts.scales++;
            }
        } else if (binding.isPPtrCurve != 0) {
            slot.kind = gaitwork::kIntType;
            slot.index = counts.ints++;
        } else {
            slot.kind = gaitwork::kFloatType;
            slot.index = counts.floats++;
        }
    }
    return order;
}

// The lists of the bindings, in value order.
struct BindingLists {
    TempArray<GenericBinding> floats = MakeTempArray<GenericBinding>();
    TempArray<GenericBinding> pptrs = MakeTempArray<GenericBinding>();
    TempArray<TransformBinding> transforms = MakeTempArray<TransformBinding>();
    TempArray<float> constants = MakeTempArray<float>();
    // Transforms before this position are animated; those from it on are constant and have their
    // values in constants.
    std::size_t animatedTransforms = 0;
};

// Walks the same order as NumberSlots, so the float slot with index n is entry n of floats, and
// likewise for pptrs. Transforms of all three kinds share one list, so their position there is not
// their slot index.
BindingLists ListBindings(const TempArray<Slot>& slots, const TempArray<uint32_t>& order)
{
    BindingLists lists;
    for (uint32_t i : order) {
        const Slot& slot = slots[i];
        const GenericBinding& binding = *slot.binding;
        if (IsTransformBinding(binding)) {
            lists.transforms.push_back(TransformBinding{binding.path, binding.attribute});
            // Animated slots come first, so the size after the last animated transform is their
            // count. Constant ones append their floats back to back: a position followed by a
            // quaternion adds 3 + 4 = 7 values.
            if (slot.state == kStateAnimated)
                lists.animatedTransforms = lists.transforms.size();
            else
                lists.constants.insert(lists.constants.end(), slot.constants, slot.constants + slot.floatCount);
        } else if (binding.isPPtrCurve != 0) {
            lists.pptrs.push_back(binding);
        } else {
            lists.floats.push_back(binding);
        }
    }
    return lists;
}

// Returns the address of the table pointer within the entry; the kind must already be assigned, as
// an unknown one falls through to the float table.
int16_t** SlotTable(AnimationSetClip& entry, int32_t kind)
{
    switch (kind) {
    case gaitwork::kPositionType: return &entry.m_PositionCurves;
    case gaitwork::kQuaternionType: return &entry.m_QuaternionCurves;
    case gaitwork::kScaleType: return &entry.m_ScaleCurves;
    case gaitwork::kIntType: return &entry.m_IntCurves;
    default: return &entry.m_FloatCurves;
    }
}

// Each bound clip's five slot tables, its curve position per slot, and its
// used curve count.
bool FillClipTables(const TempArray<BoundClip>& clips, const TempArray<Occurrence>& occurrences,
                    const TempArray<uint32_t>& slotOf, const TempArray<Slot>& slots, const KindCounts& counts,
                    Allocator& allocator)
{
    // All tables must exist before the second loop writes to them. Each bound clip gets the same
    // table lengths, so one slot index is valid in all of them, even for properties the clip does
    // not bind.
    for (const BoundClip& clip : clips) {
        AnimationSetClip& entry = *clip.entry;
        // A table entry of -1 means that the clip has no curve for that slot.
        const int16_t none = -1;
        if (!AllocateFilled(entry.m_PositionCurves, counts.positions, none, allocator) ||
            !AllocateFilled(entry.m_QuaternionCurves, counts.quaternions, none, allocator) ||
            !AllocateFilled(entry.m_ScaleCurves, counts.scales, none, allocator) ||
            !AllocateFilled(entry.m_FloatCurves, counts.floats, none, allocator) ||
            !AllocateFilled(entry.m_IntCurves, counts.ints, none, allocator))
            return false;
        // Starts from the curves named in the muscle clip's own index array, which take no slots
        // here, and is raised below for the slot curves.
        entry.m_UsedCurveCount = LargestIndexEntry(*entry.m_Clip) + 1;
    }
    // Sorted by property, then walking order: a property a clip binds twice
    // keeps its last curve.
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        // Slots are found through slotOf, which runs parallel to the sorted occurrences; sorting
        // them again in between would break the match.
        const Occurrence& occurrence = occurrences[i];
        const Slot& slot = slots[slotOf[i]];
        AnimationSetClip& entry = *clips[occurrence.clip].entry;
        (*SlotTable(entry, slot.kind))[slot.index] = static_cast<int16_t>(occurrence.curve);
        // An animated quaternion at curve 12 raises the count to at least 16. Constant slots do
        // not raise it, since their values are kept in the constant list instead.
        if (slot.state == kStateAnimated)
            entry.m_UsedCurveCount =
                std::max(entry.m_UsedCurveCount, static_cast<int32_t>(occurrence.curve + slot.floatCount));
    }
    return true;
}

// Must agree with the kinds NumberSlots gives, or the value table and the clip tables would
// describe different slots.
uint32_t TransformKind(uint32_t attribute)
{
    return attribute == 1 ? gaitwork::kPositionType
                          : attribute == 2 ? gaitwork::kQuaternionType : gaitwork::kScaleType;
}

// One value per float, PPtr and transform binding, in that order.
gaitwork::ValueArrayConstant* CreateBindingValues(const AnimationSetBindings& bindings, Allocator& allocator)
{
    // Reads the lists already stored in bindings, so StoreLists has to run first.
    const std::size_t count =
        bindings.m_FloatBindingCount + bindings.m_PPtrBindingCount + bindings.m_TransformBindingCount;
    gaitwork::ValueArrayConstant* table =
        gaitwork::CreateValueArrayConstant(gaitwork::kFloatType, static_cast<uint32_t>(count), allocator);
    if (table == nullptr)
        return nullptr;
    gaitwork::ValueConstant* values = table->m_ValueArray.Get();
    std::size_t v = 0;
    // The last member is the index within the value's own kind, so it starts again from 0 for the
    // PPtr values below.
    for (std::size_t i = 0; i < bindings.m_FloatBindingCount; ++i, ++v)
        values[v] = {bindings.m_FloatBindings[i].attribute, 0, gaitwork::kFloatType, static_cast<uint32_t>(i)};
    for (std::size_t i = 0; i < bindings.m_PPtrBindingCount; ++i, ++v)
        values[v] = {bindings.m_PPtrBindings[i].attribute, 0, gaitwork::kIntType, static_cast<uint32_t>(i)};
    // One counter per transform attribute rebuilds the indices of NumberSlots, since both follow
    // value order: position, position, quaternion, position get 0, 1, 0, 2. The subtraction needs
    // attributes from 1 to 3, which TakesSlot has ensured.
    uint32_t next[3] = {0, 0, 0};
    for (std::size_t i = 0; i < bindings.m_TransformBindingCount; ++i, ++v) {
        const TransformBinding& transform = bindings.m_TransformBindings[i];
        values[v] = {transform.path, 0, TransformKind(transform.attribute), next[transform.attribute - 1]++};
    }
    return table;
}

// Picks the mask's byte array for a kind and sets count to its length; an unknown kind gives null
// and 0, which the caller skips.
uint8_t* MaskEntries(gaitwork::ValueArrayMask& mask, uint32_t kind, uint32_t& count)
{
    switch (kind) {
    case gaitwork::kIntType: count = mask.m_IntCount; return mask.m_IntValues.Get();
    case gaitwork::kFloatType: count = mask.m_FloatCount; return mask.m_FloatValues.Get();
    case gaitwork::kPositionType: count = mask.m_PositionCount; return mask.m_PositionValues.Get();
    case gaitwork::kQuaternionType: count = mask.m_QuaternionCount; return mask.m_QuaternionValues.Get();
    case gaitwork::kScaleType: count = mask.m_ScaleCount; return mask.m_ScaleValues.Get();
    default: count = 0; return nullptr;
    }
}

bool IsMaskedIn(const gaitwork::SkeletonMask* skeletonMask, const gaitwork::ValueConstant& value)
{
    // A layer without a mask, with an empty one or with one lacking its data restricts nothing,
    // and float values pass whatever the mask holds.
    const uint32_t elements = skeletonMask == nullptr ? 0 : skeletonMask->m_Count;
    if (elements == 0 || value.m_Type == gaitwork::kFloatType)
        return true;
    const gaitwork::SkeletonMaskElement* element = skeletonMask->m_Data.Get();
    if (element == nullptr)
        return true;
    // The ID must be listed with a weight above 0: a matching element of weight 0 does not let the
    // value in, nor does a missing one.
    for (uint32_t e = 0; e < elements; ++e)
        if (element[e].m_Weight > 0.0f && element[e].m_PathHash == value.m_ID)
            return true;
    return false;
}

// A mask per layer of the values its skeleton mask lets it drive.
bool CreateLayerMasks(const gaitwork::ControllerConstant& constant, AnimationSet& set, Allocator& allocator)
{
    // Needs the finished value table, because the masks are shaped after it and the values' kinds
    // and indices address their entries.
    const gaitwork::ValueArrayConstant& table = *set.m_BindingValues;
    const gaitwork::ValueConstant* values = table.m_ValueArray.Get();
    const gaitwork::OffsetPtr<gaitwork::LayerConstant>* layers = constant.m_LayerArray.Get();
    for (uint32_t l = 0; l < set.m_LayerCount; ++l) {
        gaitwork::ValueArrayMask* mask = gaitwork::CreateValueArrayMask(table, allocator);
        if (mask == nullptr)
            return false;
        // Stored before it is filled, so the set owns the mask and DestroyAnimationSet releases it
        // if a later layer fails.
        set.m_LayerMasks[l] = mask;
        const gaitwork::LayerConstant* layer = layers == nullptr ? nullptr : layers[l].Get();
        const gaitwork::SkeletonMask* skeletonMask = layer == nullptr ? nullptr : layer->m_SkeletonMask.Get();
        for (uint32_t v = 0; v < table.m_Count; ++v) {
            uint32_t count = 0;
            uint8_t* entries = MaskEntries(*mask, values[v].m_Type, count);
            if (entries != nullptr && values[v].m_Index < count)
                entries[values[v].m_Index] = IsMaskedIn(skeletonMask, values[v]) ? 1 : 0;
        }
    }
    return true;
}

// Each parameter a float curve of the animator class drives takes that
// curve's slot (a later curve wins); then the gravity weight's slot.
void FindParameterAndGravitySlots(const gaitwork::ControllerConstant& constant, const AnimationSetBindings& bindings,
                                  AnimationSet& set)
{
    // The position in the float binding list is also the float slot index, so it can be stored
    // directly. Parameters that no animator curve drives keep the -1 set by CreateAnimationSet.
    const gaitwork::ValueArrayConstant* parameters = constant.m_Values.Get();
    for (std::size_t i = 0; i < bindings.m_FloatBindingCount; ++i) {
        if (bindings.m_FloatBindings[i].classID != kAnimatorClassID)
            continue;
        const int32_t p = gaitwork::FindValueIndex(parameters, bindings.m_FloatBindings[i].attribute);
        if (p >= 0 && static_cast<uint32_t>(p) < set.m_ParameterCount)
            set.m_ParameterSlots[p] = static_cast<int32_t>(i);
    }
    // The lookup returns a position in the value table, while the slot wanted is the value's index
    // within its kind, hence the second read; -1 stands for no such value.
    const int32_t gravity =
        gaitwork::FindValueIndex(set.m_BindingValues, gaitwork::WellKnownValueId(kGravityWeightValue));
    set.m_GravityWeightSlot =
        gravity < 0 ? -1 : static_cast<int32_t>(set.m_BindingValues->m_ValueArray.Get()[gravity].m_Index);
}

// Counts are written before the copies, so after a failure they may describe arrays that are null.
// The caller must then discard the record, which is freed by pointer and not by count.
bool StoreLists(const BindingLists& lists, AnimationSetBindings& bindings, Allocator& allocator)
{
    bindings.m_FloatBindingCount = lists.floats.size();
    bindings.m_PPtrBindingCount = lists.pptrs.size();
    bindings.m_AnimatedTransformCount = lists.animatedTransforms;
    bindings.m_TransformBindingCount = lists.transforms.size();
    bindings.m_ConstantValueCount = lists.constants.size();
    return AllocateCopy(bindings.m_FloatBindings, lists.floats.data(), lists.floats.size(), allocator) &&
           AllocateCopy(bindings.m_PPtrBindings, lists.pptrs.data(), lists.pptrs.size(), allocator) &&
           AllocateCopy(bindings.m_TransformBindings, lists.transforms.data(), lists.transforms.size(), allocator) &&
           AllocateCopy(bindings.m_ConstantValues, lists.constants.data(), lists.constants.size(), allocator);
}

// The slots, lists and clip tables of the bound clips.
bool BindClips(std::span<const PPtr<AnimationClip>> clips, AnimationSetBindings& bindings, Allocator& allocator)
{
    // Each step reads the output of the one before: sorting yields the slots, numbering yields the
    // table lengths, and only then can the tables be filled. The bindings are copied into the
    // lists before the temporary arrays go away.
    AnimationSet& set = *bindings.m_AnimationSet;
    const TempArray<BoundClip> bound = ResolveClips(clips, set);
    TempArray<Occurrence> occurrences = CollectOccurrences(bound);
    TempArray<uint32_t> slotOf = MakeTempArray<uint32_t>();
    TempArray<Slot> slots = CollectSlots(occurrences, slotOf);
    KindCounts counts;
    const TempArray<uint32_t> order = NumberSlots(slots, counts);
    if (!FillClipTables(bound, occurrences, slotOf, slots, counts, allocator))
        return false;
    return StoreLists(ListBindings(slots, order), bindings, allocator);
}

// Gives null when the layer has no record, its state machine index is out of range or the machine
// is absent; the caller then leaves the layer out of the blend capacity.
const gaitwork::StateMachineConstant* LayerStateMachine(const gaitwork::ControllerConstant& constant, uint32_t layer)
{
    const auto* layers = constant.m_LayerArray.Get();
    const gaitwork::LayerConstant* record = layers == nullptr ? nullptr : layers[layer].Get();
    if (record == nullptr || record->m_StateMachineIndex >= constant.m_StateMachineCount)
        return nullptr;
    const auto* machines = constant.m_StateMachineArray.Get();
    return machines == nullptr ? nullptr : machines[record->m_StateMachineIndex].Get();
}

// The largest leaf count of the machine's blend trees; mismatched tells
// whether a state's motion set count differs from the machine's.
uint32_t LargestLeafCount(const gaitwork::StateMachineConstant& machine, bool& mismatched)
{
    // The mismatched flag is only ever raised here, never reset, so the caller clears it once and
    // gathers the result over all layers.
    uint32_t largest = 0;
    const auto* states = machine.m_StateConstantArray.Get();
    for (uint32_t s = 0; states != nullptr && s < machine.m_StateConstantCount; ++s) {
        const gaitwork::StateConstant* state = states[s].Get();
        if (state == nullptr)
            continue;
        mismatched = mismatched || state->m_BlendTreeCount != machine.m_MotionSetCount;
        const auto* trees = state->m_BlendTreeConstantArray.Get();
        for (uint32_t t = 0; trees != nullptr && t < state->m_BlendTreeConstantCount; ++t)
            if (const gaitwork::BlendTreeConstant* tree = trees[t].Get())
                largest = std::max(largest, gaitwork::CountBlendTreeLeaves(*tree));
    }
    return largest;
}

} // namespace

// A strict ordering, as std::sort and SameBinding need. Transforms sort by attribute, then path,
// so a position with path 9 comes before a quaternion with path 1. Slot numbers follow from this
// order, so changing it renumbers the slots of newly built sets.
bool AnimationSetBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    const bool aTransform = IsTransformBinding(a);
    const bool bTransform = IsTransformBinding(b);
    if (aTransform && bTransform) {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    const int32_t aClass = aTransform ? -1 : a.classID;
    const int32_t bClass = bTransform ? -1 : b.classID;
    if (aClass != bClass)
        return aClass < bClass;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

// A quaternion takes 4 floats, a position or scale 3. Unknown attributes take 1, so that the curve
// positions after them still come out right.
uint32_t TransformBindingFloatCount(uint32_t attribute)
{
    if (attribute == 2)
        return 4;
    return attribute == 1 || attribute == 3 ? 3 : 1;
}

AnimationSet* CreateAnimationSet(const gaitwork::ControllerConstant& constant, uint32_t clipCount,
                                 Allocator& allocator, const char* controllerName)
{
    // The record starts with null arrays and a null value table, which lets DestroyAnimationSet
    // run after a failure at any later step.
    auto* set = NewRecord(
        AnimationSet{0, constant.m_LayerCount, clipCount, nullptr, 0, nullptr, nullptr, nullptr, -1, 0xFFFFFFFFu},
        allocator);
    if (set == nullptr)
        return nullptr;
    const gaitwork::ValueArrayConstant* parameters = constant.m_Values.Get();
    set->m_ParameterCount = parameters == nullptr ? 0 : parameters->m_Count;
    // Filling the entries at once means clips that are never resolved already hold null tables, so
    // destruction can walk the whole array.
    const AnimationSetClip noClip{nullptr, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if (!AllocateFilled(set->m_ClipArray, clipCount, noClip, allocator) ||
        !AllocateFilled(set->m_ParameterSlots, set->m_ParameterCount, -1, allocator) ||
        !AllocateFilled<gaitwork::ValueArrayMask*>(set->m_LayerMasks, set->m_LayerCount, nullptr, allocator)) {
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    uint32_t largest = 0;
    bool mismatched = false;
    for (uint32_t l = 0; l < set->m_LayerCount; ++l)
        if (const gaitwork::StateMachineConstant* machine = LayerStateMachine(constant, l))
            largest = std::max(largest, LargestLeafCount(*machine, mismatched));
    // Reported once for the whole controller, however many states differ, and the set is still
    // made.
    if (mismatched)
        ErrorString(("Animator controller '" + std::string(controllerName == nullptr ? "" : controllerName) +
                     "': a state's motion set count differs from its state machine's")
                        .c_str());
    // Twice the largest leaf count and at least 2: 5 leaves give 10, no blend tree gives 2. Above
    // half the 32-bit range the capacity stays at the maximum instead of wrapping.
    set->m_BlendCapacity = largest > UINT32_MAX / 2 ? UINT32_MAX : std::max<uint32_t>(2 * largest, 2);
    return set;
}

// Frees what the set owns, contents before the arrays that hold them. The muscle clips and
// reference mappings in the entries belong to the clips and are left alone.
void DestroyAnimationSet(AnimationSet* set, Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The counts are set before the arrays are allocated, so a set that failed early can have a
    // count above 0 and a null array; the same holds for the clips below.
    for (uint32_t l = 0; set->m_LayerMasks != nullptr && l < set->m_LayerCount; ++l)
        gaitwork::DestroyValueArrayMask(set->m_LayerMasks[l], allocator);
    for (uint32_t c = 0; set->m_ClipArray != nullptr && c < set->m_ClipCount; ++c) {
        AnimationSetClip& entry = set->m_ClipArray[c];
        Free(entry.m_PositionCurves, allocator);
        Free(entry.m_QuaternionCurves, allocator);
        Free(entry.m_ScaleCurves, allocator);
        Free(entry.m_FloatCurves, allocator);
        Free(entry.m_IntCurves, allocator);
    }
    Free(set->m_ClipArray, allocator);
    Free(set->m_ParameterSlots, allocator);
    Free(set->m_LayerMasks, allocator);
    gaitwork::DestroyValueArrayConstant(set->m_BindingValues, allocator);
    allocator.Deallocate(set);
}

// Returns null without a controller constant or when an allocation fails, and otherwise a record
// the caller hands back to DestroyAnimationSetBindings with the same allocator.
AnimationSetBindings* CreateAnimationSetBindings(const gaitwork::ControllerConstant* constant,
                                                 std::span<const PPtr<AnimationClip>> clips, Allocator& allocator,
                                                 const char* controllerName)
{
    if (constant == nullptr)
        return nullptr;
    auto* bindings = NewRecord(AnimationSetBindings{}, allocator);
    if (bindings == nullptr)
        return nullptr;
    // The same clamped count sizes the clip array and cuts the span given to BindClips, so
    // resolving cannot run past the array.
    const auto clipCount = static_cast<uint32_t>(std::min<std::size_t>(clips.size(), UINT32_MAX));
    bindings->m_AnimationSet = CreateAnimationSet(*constant, clipCount, allocator, controllerName);
    bool made = bindings->m_AnimationSet != nullptr;
    if (made) {
        AnimationSet& set = *bindings->m_AnimationSet;
        set.m_MappingStride = sizeof(InstanceID);
        // The order is required: the values are built from the lists BindClips stores, and the
        // masks from the values. The chain stops at the first failure.
        made = BindClips(clips.first(clipCount), *bindings, allocator) &&
               (set.m_BindingValues = CreateBindingValues(*bindings, allocator)) != nullptr &&
               CreateLayerMasks(*constant, set, allocator);
        if (made)
            FindParameterAndGravitySlots(*constant, *bindings, set);
    }
    // If CreateAnimationSet failed it has already cleaned up after itself and returned null, which
    // DestroyAnimationSet accepts.
    return KeepIfMade(made, bindings, &DestroyAnimationSetBindings, allocator);
}

// Releases the lists and the set together, so pointers taken from either must not be used
// afterwards.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    Free(bindings->m_FloatBindings, allocator);
    Free(bindings->m_PPtrBindings, allocator);
    Free(bindings->m_TransformBindings, allocator);
    Free(bindings->m_ConstantValues, allocator);
    DestroyAnimationSet(bindings->m_AnimationSet, allocator);
    allocator.Deallocate(bindings);
}

// Makes one memory for each clip that resolved and a single output sized for the largest of them.
// With useUsedCounts a clip gets room just up to its highest used curve, otherwise for all its
// curves.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useUsedCounts, Allocator& allocator)
{
    auto* memory = NewRecord(AnimationSetMemory{set.m_ClipCount, nullptr, nullptr}, allocator);
    if (memory == nullptr)
        return nullptr;
    // Starting with null entries keeps the array valid for destruction when a later clip's memory
    // cannot be made.
    bool made = AllocateFilled<gaitwork::ClipMemory*>(memory->m_ClipMemories, set.m_ClipCount, nullptr, allocator);
    uint32_t largest = 0;
    for (uint32_t c = 0; made && c < set.m_ClipCount; ++c) {
        const AnimationSetClip& entry = set.m_ClipArray[c];
        const gaitwork::Clip* clip = entry.m_Clip == nullptr ? nullptr : entry.m_Clip->m_Clip.Get();
        if (clip == nullptr)
            continue;
        // The used count is signed, so it is raised to 0 if need be before the cast; a negative
        // value would turn into a huge size.
        const uint32_t curves = useUsedCounts ? static_cast<uint32_t>(std::max(entry.m_UsedCurveCount, 0))
                                              : gaitwork::ClipCurveCount(*clip);
        // Clips needing 16 and 58 curves share an output made for 58.
        largest = std::max(largest, curves);
        memory->m_ClipMemories[c] = gaitwork::CreateClipMemory(*clip, curves, allocator);
        made = memory->m_ClipMemories[c] != nullptr;
    }
    // The output comes last because its size is known only once the loop has seen all the clips.
    if (made)
        made = (memory->m_ClipOutput = gaitwork::CreateClipOutput(largest, allocator)) != nullptr;
    return KeepIfMade(made, memory, &DestroyAnimationSetMemory, allocator);
}

// Uses the clip count stored in the memory itself, so the animation set is not needed here.
void DestroyAnimationSetMemory(AnimationSetMemory* memory, Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The array is null when its own allocation failed, although the count was already set.
    for (uint32_t c = 0; memory->m_ClipMemories != nullptr && c < memory->m_ClipCount; ++c)
        gaitwork::DestroyClipMemory(memory->m_ClipMemories[c], allocator);
    Free(memory->m_ClipMemories, allocator);
    gaitwork::DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}
