/*
 * Turns plain descriptions into animation clips. The Make functions build single curves and
 * events, and DescribeAnimationClip copies the lists into a clip. A muscle clip takes a longer
 * way: BuildConstant lays it out in a temporary heap, and MakeMuscleClip writes it to bytes and
 * reads those into the clip's own arena, so the clip holds what loading the written form yields.
 */
#include "Tools/DataBuilder/AnimationClipBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Tools/DataBuilder/ConstantBytes.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/MeasuringAllocator.h"

namespace {

using namespace gaitwork;

template <class T>
bool FillArray(OffsetPtr<T>& array, uint32_t& count, const std::vector<T>& values, memory::Allocator& heap)
{
    count = static_cast<uint32_t>(values.size());
    // A false result counts as failure only if there were values to store; an empty array is fine
    // without memory. The values are copied as raw bytes below, so T must be trivially copyable.
    if (!memory::AllocateArray(array, count, T{}, 16, heap))
        return values.empty();
    if (count != 0)
        std::memcpy(array.Get(), values.data(), values.size() * sizeof(T));
    return true;
}

// The described constant, built in heap.
ClipMuscleConstant* BuildConstant(const MuscleClipDescription& description, memory::Allocator& heap)
{
    const uint32_t dense = static_cast<uint32_t>(description.denseCurves.size());
    // The first dense curve sets the frame count for all of them: a longer curve is cut off there
    // and a shorter one is filled up with 0.
    const uint32_t frames = dense == 0 ? 0 : static_cast<uint32_t>(description.denseCurves[0].size());
    const uint32_t curves = dense + static_cast<uint32_t>(description.constantCurves.size());
    auto* constant = new (heap.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
    auto* clip = memory::AllocateZeroedRecord<Clip>(heap, 16);
    std::vector<float> samples;
    // Samples are stored frame by frame, not curve by curve: {1, 2, 3} and {5} become 1, 5, 2, 0,
    // 3, 0.
    for (uint32_t frame = 0; frame < frames; ++frame)
        for (const std::vector<float>& curve : description.denseCurves)
            samples.push_back(frame < curve.size() ? curve[frame] : 0.0f);
    clip->m_DenseClip.m_FrameCount = static_cast<int32_t>(frames);
    clip->m_DenseClip.m_CurveCount = frames == 0 ? 0 : dense;
    clip->m_DenseClip.m_SampleRate = description.sampleRate;
    clip->m_DenseClip.m_BeginTime = description.beginTime;
    bool made = FillArray(clip->m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, samples, heap);
    made = made && FillArray(clip->m_ConstantClip.m_Data, clip->m_ConstantClip.m_DataSize,
                             description.constantCurves, heap);
    ValueArrayConstant* binding = CreateValueArrayConstant(kFloatType, curves, heap);
    // Values are numbered with the dense curves first and the constant ones after them, and the
    // bindings must follow the same order. With two of each, value 2 is the first constant. A
    // value without a binding gets its own index as ID.
    if (binding != nullptr)
        for (uint32_t i = 0; i < curves; ++i)
            binding->m_ValueArray[i].m_ID = i < description.bindings.size() ? description.bindings[i].attribute : i;
    clip->m_Binding.Set(binding);
    constant->m_Clip.Set(clip);
    std::vector<ValueDelta> deltas;
    // Each value's first and last sample, in the same order as the bindings: {0, 0.25, 0.5, 1}
    // gives 0 and 1. A constant curve begins and ends on its one value, so it is entered twice.
    for (const std::vector<float>& curve : description.denseCurves)
        deltas.push_back(ValueDelta{curve.empty() ? 0.0f : curve.front(), curve.empty() ? 0.0f : curve.back()});
    for (float value : description.constantCurves)
        deltas.push_back(ValueDelta{value, value});
    made = made && FillArray(constant->m_ValueArrayDelta, constant->m_ValueArrayDeltaCount, deltas, heap);
    constant->m_StartTime = description.startTime;
    constant->m_StopTime = description.stopTime;
    // A null binding array is accepted only when there are no curves to bind.
    return made && (curves == 0 || binding != nullptr) ? constant : nullptr;
}

// The constant as reading its written form makes it in the clip's arena,
// with the bytes that takes there.
bool MakeMuscleClip(AnimationClip& clip, const MuscleClipDescription& description)
{
    // Local to this call, so nothing the clip keeps may point into it; the clip gets the copy read
    // into its own arena instead.
    memory::ChainedAllocator heap(4096);
    ClipMuscleConstant* built = BuildConstant(description, heap);
    if (built == nullptr)
        return false;
    const LabeledArray<uint8_t> bytes = WriteConstantBytes(ClipMuscleConstantTransfer{*built}, "m_MuscleClip");

    memory::ChainedAllocator& arena = clip.GetConstantAllocator();
    arena.Reset();
    // Wraps the arena to count what the reading takes from it; the total goes to the clip together
    // with the constant.
    MeasuringAllocator measured(arena);
    ClipMuscleConstant* constant = ReadConstantBytes(
        bytes, [&](BinaryReadTransfer& read) { return ReadClipMuscleConstant(read, measured); });
    if (constant == nullptr)
        return false;
    clip.SetMuscleClip(constant, static_cast<uint32_t>(measured.Length()));
    return true;
}

template <class T, class Curve>
void AddKeys(Curve& curve, const std::vector<std::pair<float, T>>& keys)
{
    // Keys are appended in the order given and not sorted, so callers list them by rising time.
    for (const auto& [time, value] : keys)
        curve.GetKeys().push_back(KeyframeTpl<T>(time, value));
    // Follows the last key, since the keys were changed directly and whatever the curve had cached
    // for evaluation may no longer fit them.
    curve.ResetEvalCaches();
}

// A float or object-reference curve without keys.
template <class Curve>
Curve PropertyCurve(const char* path, const char* attribute, ClassID classID)
{
    Curve curve;
    curve.path = path;
    curve.attribute = attribute;
    curve.classID = classID;
    return curve;
}

}  // namespace

QuaternionCurve MakeRotationCurve(const char* path, const std::vector<std::pair<float, Quaternionf>>& keys)
{
    QuaternionCurve curve;
    curve.path = path;
    AddKeys(curve.curve, keys);
    return curve;
}

Vector3Curve MakeVector3Curve(const char* path, const std::vector<std::pair<float, Vector3f>>& keys)
{
    Vector3Curve curve;
    curve.path = path;
    AddKeys(curve.curve, keys);
    return curve;
}

FloatCurve MakeFloatCurve(const char* path, const char* attribute, ClassID classID,
                          const std::vector<std::pair<float, float>>& keys)
{
    auto curve = PropertyCurve<FloatCurve>(path, attribute, classID);
    AddKeys(curve.curve, keys);
    return curve;
}

PPtrCurve MakePPtrCurve(const char* path, const char* attribute, ClassID classID,
                        const std::vector<std::pair<float, InstanceID>>& keys)
{
    auto curve = PropertyCurve<PPtrCurve>(path, attribute, classID);
    // These keys sit in a plain vector, because object references are not interpolated, so AddKeys
    // and its cache reset do not apply.
    for (const auto& [time, value] : keys)
        curve.curve.push_back(PPtrKeyframe{time, PPtr<Object>(value)});
    return curve;
}

AnimationEvent MakeAnimationEvent(float time, const char* functionName, const char* data)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = functionName;
    event.data = data;
    return event;
}

bool DescribeAnimationClip(AnimationClip& clip, const AnimationClipDescription& description)
{
    // The lists are assigned and not appended, so a clip that already had curves or events keeps
    // none of them.
    clip.GetRotationCurves() = description.rotationCurves;
    clip.GetPositionCurves() = description.positionCurves;
    clip.GetScaleCurves() = description.scaleCurves;
    clip.GetFloatCurves() = description.floatCurves;
    clip.GetPPtrCurves() = description.pptrCurves;
    clip.GetEvents() = description.events;
    clip.SetSampleRate(description.sampleRate);
    clip.SetWrapMode(description.wrapMode);
    clip.SetCompressed(description.compressed);
    // Without a muscle clip the bindings and the animation type stay as they were, and the call
    // cannot fail.
    if (!description.hasMuscleClip)
        return true;
    AnimationClipBindingConstant& bindings = clip.GetBindingConstant();
    bindings.genericBindings.assign(description.muscleClip.bindings.begin(), description.muscleClip.bindings.end());
    bindings.pptrCurveMapping.assign(description.muscleClip.pptrCurveMapping.begin(),
                                     description.muscleClip.pptrCurveMapping.end());
    clip.SetAnimationType(2);
    return MakeMuscleClip(clip, description.muscleClip);
}

AnimationClip* AddAnimationClip(DataBuilder& builder, const std::string& fileName, const char* name,
                                const AnimationClipDescription& description)
{
    auto* clip = builder.Create<AnimationClip>(fileName, ClassIDs::AnimationClip);
    clip->SetName(name);
    // Null means the muscle constant could not be built or read back, so callers that describe one
    // should check the result.
    return DescribeAnimationClip(*clip, description) ? clip : nullptr;
}

AnimationClipDescription EveryKindClipDescription(bool compressed)
{
    // About 0.7071, which makes (half, 0, 0, half) a unit quaternion of 90 degrees about x,
    // halfway between the identity and the 180 degrees of the last key.
    const float half = std::sqrt(0.5f);
    AnimationClipDescription description;
    description.compressed = compressed;
    description.rotationCurves.push_back(MakeRotationCurve(
        "Body/Wheel", {{0.0f, Quaternionf(0, 0, 0, 1)}, {0.5f, Quaternionf(half, 0, 0, half)}, {1.0f, Quaternionf(1, 0, 0, 0)}}));
    description.positionCurves.push_back(
        MakeVector3Curve("Body", {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(0, 1, 2)}}));
    description.scaleCurves.push_back(MakeVector3Curve("Body/Flag", {{0.25f, Vector3f(1, 1, 1)}, {0.75f, Vector3f(2, 2, 2)}}));
    description.floatCurves.push_back(MakeFloatCurve("Body", "m_Enabled", ClassIDs::MeshRenderer, {{0.0f, 1.0f}, {0.9f, 0.0f}}));
    description.pptrCurves.push_back(MakePPtrCurve("Body", "m_Sprite", ClassIDs::SpriteRenderer, {{0.0f, 0}, {0.5f, 0}}));
    description.events = {MakeAnimationEvent(0.0f, "OnStart", "go"), MakeAnimationEvent(0.5f, "OnHalf"),
                          MakeAnimationEvent(1.0f, "OnEnd", "stop")};
    // Index 1 is "OnHalf". MakeAnimationEvent takes no number parameters, so they are set
    // afterwards.
    description.events[1].floatParameter = 0.5f;
    description.events[1].intParameter = 3;
    description.hasMuscleClip = true;
    MuscleClipDescription& muscle = description.muscleClip;
    // Both curves have four samples, so none is cut or padded; the stored array runs 0, 1, 0.25,
    // 0.5, 0.5, 0, 1, -1.
    muscle.denseCurves = {{0.0f, 0.25f, 0.5f, 1.0f}, {1.0f, 0.5f, 0.0f, -1.0f}};
    muscle.constantCurves = {0.5f, 2.0f};
    // One binding for each value, two dense and two constant, so the value IDs are 2000 to 2003
    // and the fallback to the index is not used. The dense pair is bound to Transform and the
    // constant pair to MeshRenderer; only the last has a custom type.
    for (uint32_t i = 0; i < 4; ++i) {
        GenericBinding binding;
        binding.path = 1000 + i;
        binding.attribute = 2000 + i;
        binding.classID = static_cast<uint16_t>(i < 2 ? ClassIDs::Transform : ClassIDs::MeshRenderer);
        binding.customType = static_cast<uint8_t>(i == 3 ? 1 : 0);
        muscle.bindings.push_back(binding);
    }
    return description;
}
