// The four transfers of AnimationClip: type tree, write, read and reference
// remap, over the same fields in the same order.

#include <cstring>
#include <vector>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/clip/RotationCurveCompression.h"
#include "Runtime/animation/evaluation/ClipTransfer.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scripthost/ScriptAsset.h"

namespace {

using gaitwork::ClipMuscleConstant;

static_assert(sizeof(KeyframeQuat) == 52 && sizeof(KeyframeVec3) == 40 && sizeof(Keyframe) == 16,
              "keys are stored as they lie in memory");

constexpr int kClipVersion = 4;
// The meta flag the clip's two stored bools carry in its type tree.
constexpr int32_t kMetaClipFlag = 0x10;

// The least number of bytes one stored element takes, per array: a count
// whose elements cannot fit in what is left of the stream is refused.
constexpr size_t kMinCurveBytes = 16;        // keys count, two modes, path length
constexpr size_t kMinFloatCurveBytes = 32;   // + attribute, class, script
constexpr size_t kMinPPtrCurveBytes = 24;    // keys count, attribute, path, class, script
constexpr size_t kMinCompressedBytes = 52;   // path, three packed vectors, two modes
constexpr size_t kPPtrKeyBytes = 12;
constexpr size_t kReferenceBytes = 8;
constexpr size_t kBindingBytes = 20;
constexpr size_t kMinEventBytes = 32;

// ---- Fields every transfer walks alike ----

// What follows the keys of a float or object-reference curve.
template <class TransferT, class Curve>
void TransferPropertyTail(TransferT& transfer, Curve& curve)
{
    transfer.Transfer(curve.attribute, "attribute");
    transfer.Transfer(curve.path, "path");
    transfer.Transfer(curve.classID, "classID");
    transfer.Transfer(curve.script, "script");
}

template <class TransferT>
void TransferPPtrKey(TransferT& transfer, PPtrKeyframe& key)
{
    transfer.Transfer(key.time, "time");
    transfer.Transfer(key.value, "value");
}

// ---- Type tree descriptions (no data: they only name the fields) ----

template <class T>
struct VectorKeyDescription {
    KeyframeTpl<T> key;
    static const char* GetTypeString() { return "Keyframe"; }
    void Transfer(TypeTreeTransfer& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value", kMetaVectorValue);
        transfer.Transfer(key.inSlope, "inSlope", kMetaVectorValue);
        transfer.Transfer(key.outSlope, "outSlope", kMetaVectorValue);
    }
};

template <class T>
struct VectorCurveDescription {
    static const char* GetTypeString() { return "AnimationCurve"; }
    void Transfer(TypeTreeTransfer& transfer)
    {
        transfer.SetNodeVersion(AnimationCurve::kTypeVersion);
        std::vector<VectorKeyDescription<T>> keys;
        int32_t mode = kCurveClamp;
        transfer.Transfer(keys, "m_Curve", kMetaHideInDisplay);
        transfer.Transfer(mode, "m_PreInfinity", kMetaHideInDisplay);
        transfer.Transfer(mode, "m_PostInfinity", kMetaHideInDisplay);
    }
};

template <class T>
struct PathCurveDescription {
    static const char* GetTypeString();
    void Transfer(TypeTreeTransfer& transfer)
    {
        VectorCurveDescription<T> curve;
        CoreString path;
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};
template <>
const char* PathCurveDescription<Quaternionf>::GetTypeString() { return "QuaternionCurve"; }
template <>
const char* PathCurveDescription<Vector3f>::GetTypeString() { return "Vector3Curve"; }

struct FloatCurveDescription {
    static const char* GetTypeString() { return "FloatCurve"; }
    void Transfer(TypeTreeTransfer& transfer)
    {
        FloatCurve curve;
        transfer.Transfer(curve.curve, "curve");
        TransferPropertyTail(transfer, curve);
    }
};

struct PPtrKeyDescription {
    PPtrKeyframe key;
    static const char* GetTypeString() { return "PPtrKeyframe"; }
    void Transfer(TypeTreeTransfer& transfer) { TransferPPtrKey(transfer, key); }
};

struct PPtrCurveDescription {
    static const char* GetTypeString() { return "PPtrCurve"; }
    void Transfer(TypeTreeTransfer& transfer)
    {
        std::vector<PPtrKeyDescription> keys;
        PPtrCurve curve;
        transfer.Transfer(keys, "curve");
        TransferPropertyTail(transfer, curve);
    }
};

// ---- The records every transfer but the read walks field by field ----

template <class TransferT>
void TransferEvent(TransferT& transfer, AnimationEvent& event)
{
    transfer.Transfer(event.time, "time");
    transfer.Transfer(event.functionName, "functionName");
    transfer.Transfer(event.data, "data");
    transfer.Transfer(event.objectReferenceParameter, "objectReferenceParameter");
    transfer.Transfer(event.floatParameter, "floatParameter");
    transfer.Transfer(event.intParameter, "intParameter");
    transfer.Transfer(event.messageOptions, "messageOptions");
}

struct EventView {
    AnimationEvent event;
    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferEvent(transfer, event);
    }
};

struct BoundsDescription {
    AABB& bounds;
    static const char* GetTypeString() { return AABB::kTypeName; }
    void Transfer(TypeTreeTransfer& transfer)
    {
        transfer.Transfer(bounds.m_Center, "m_Center", kMetaVectorValue);
        transfer.Transfer(bounds.m_Extent, "m_Extent", kMetaVectorValue);
    }
};

struct BindingConstantDescription {
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    void Transfer(TypeTreeTransfer& transfer)
    {
        AnimationClipBindingConstant constant;
        transfer.Transfer(constant.genericBindings, "genericBindings");
        transfer.Transfer(constant.pptrCurveMapping, "pptrCurveMapping");
    }
};

// ---- Write ----

template <class Key>
void WriteKeys(BinaryWriteTransfer& transfer, const LabeledArray<Key>& keys)
{
    transfer.TypelessSize(static_cast<uint32_t>(keys.size()));
    if (!keys.empty())
        transfer.WriteBytes(keys.data(), keys.size() * sizeof(Key));
}

template <class T>
void WriteCurve(BinaryWriteTransfer& transfer, AnimationCurveTpl<T>& curve)
{
    WriteKeys(transfer, curve.GetKeys());
    int32_t pre = curve.GetPreInfinity();
    int32_t post = curve.GetPostInfinity();
    transfer.Transfer(pre, "m_PreInfinity");
    transfer.Transfer(post, "m_PostInfinity");
}

template <class Curve>
void WritePathCurves(BinaryWriteTransfer& transfer, std::vector<Curve>& curves)
{
    transfer.TypelessSize(static_cast<uint32_t>(curves.size()));
    for (Curve& curve : curves) {
        WriteCurve(transfer, curve.curve);
        transfer.Transfer(curve.path, "path");
    }
}

void WriteFloatCurves(BinaryWriteTransfer& transfer, std::vector<FloatCurve>& curves)
{
    transfer.TypelessSize(static_cast<uint32_t>(curves.size()));
    for (FloatCurve& curve : curves) {
        WriteCurve(transfer, curve.curve);
        TransferPropertyTail(transfer, curve);
    }
}

void WritePPtrCurves(BinaryWriteTransfer& transfer, std::vector<PPtrCurve>& curves)
{
    transfer.TypelessSize(static_cast<uint32_t>(curves.size()));
    for (PPtrCurve& curve : curves) {
        transfer.TypelessSize(static_cast<uint32_t>(curve.curve.size()));
        for (PPtrKeyframe& key : curve.curve)
            TransferPPtrKey(transfer, key);
        TransferPropertyTail(transfer, curve);
    }
}

// ---- Read ----

// Reads the clip's arrays with every stored count checked against the bytes
// left: the first count whose elements cannot fit is remembered and every
// later count reads as 0, so the clip can be refused as a whole.
class ClipStreamReader {
public:
    explicit ClipStreamReader(BinaryReadTransfer& transfer) : m_Transfer(transfer) {}

    bool Failed() const { return m_FailedField != nullptr; }
    const char* FailedField() const { return m_FailedField; }
    void Fail(const char* field)
    {
        if (m_FailedField == nullptr)
            m_FailedField = field;
    }

    uint32_t Count(size_t minElementBytes, const char* field)
    {
        uint32_t count = 0;
        m_Transfer.TypelessSize(count);
        if (Failed())
            return 0;
        const uint64_t needed = static_cast<uint64_t>(count) * minElementBytes;
        if (needed > m_Transfer.GetCursor().RemainingInRange()) {
            Fail(field);
            return 0;
        }
        return count;
    }

    // Plain keys, read as one block into an array of exactly the count.
    template <class Key>
    void Keys(LabeledArray<Key>& keys, const char* field)
    {
        const uint32_t count = Count(sizeof(Key), field);
        LabeledArray<Key> exact(keys.get_allocator());
        exact.resize(count);
        if (count != 0)
            m_Transfer.ReadBytes(exact.data(), count * sizeof(Key));
        keys.swap(exact);
    }

    template <class T>
    void ReadCurve(AnimationCurveTpl<T>& curve, const char* field)
    {
        Keys(curve.GetKeys(), field);
        int32_t pre = 0;
        int32_t post = 0;
        m_Transfer.Transfer(pre, "m_PreInfinity");
        m_Transfer.Transfer(post, "m_PostInfinity");
        curve.SetPreInfinity(pre);
        curve.SetPostInfinity(post);
        curve.ResetEvalCaches();
    }

    // An array sized to exactly its stored count, each element read by read.
    template <class Element, class ReadElement>
    void Array(std::vector<Element>& elements, size_t minElementBytes, const char* field, ReadElement read)
    {
        std::vector<Element> exact(Count(minElementBytes, field));
        for (Element& element : exact) {
            if (Failed())
                break;
            read(element);
        }
        elements.swap(exact);
    }

    template <class Curve>
    void PathCurves(std::vector<Curve>& curves, const char* field)
    {
        Array(curves, kMinCurveBytes, field, [&](Curve& curve) {
            ReadCurve(curve.curve, field);
            m_Transfer.Transfer(curve.path, "path");
        });
    }

    void FloatCurves(std::vector<FloatCurve>& curves)
    {
        Array(curves, kMinFloatCurveBytes, "m_FloatCurves", [&](FloatCurve& curve) {
            ReadCurve(curve.curve, "m_FloatCurves");
            TransferPropertyTail(m_Transfer, curve);
        });
    }

    void PPtrCurves(std::vector<PPtrCurve>& curves)
    {
        Array(curves, kMinPPtrCurveBytes, "m_PPtrCurves", [&](PPtrCurve& curve) {
            const uint32_t count = Count(kPPtrKeyBytes, "m_PPtrCurves");
            LabeledArray<PPtrKeyframe> keys(count, PPtrKeyframe{}, curve.curve.get_allocator());
            for (PPtrKeyframe& key : keys)
                TransferPPtrKey(m_Transfer, key);
            curve.curve.swap(keys);
            TransferPropertyTail(m_Transfer, curve);
        });
    }

    void CompressedCurves(std::vector<CompressedAnimationCurve>& curves)
    {
        Array(curves, kMinCompressedBytes, "m_CompressedRotationCurves",
              [&](CompressedAnimationCurve& curve) { curve.Transfer(m_Transfer); });
    }

    template <class Element>
    void LabeledElements(LabeledArray<Element>& elements, size_t elementBytes, const char* field)
    {
        const uint32_t count = Count(elementBytes, field);
        LabeledArray<Element> exact(count, Element{}, elements.get_allocator());
        for (Element& element : exact)
            m_Transfer.Transfer(element, "data");
        elements.swap(exact);
    }

    void Events(std::vector<AnimationEvent>& events)
    {
        Array(events, kMinEventBytes, "m_Events", [&](AnimationEvent& event) { TransferEvent(m_Transfer, event); });
    }

private:
    BinaryReadTransfer& m_Transfer;
    const char* m_FailedField = nullptr;
};

// Room the muscle constant may need beyond its stream form: a damaged stored
// size never reserves more than this above the bytes that are left.
size_t BoundedReservation(uint32_t stored, size_t remaining)
{
    const size_t bound = sizeof(ClipMuscleConstant) + 4 * remaining;
    return stored < bound ? stored : bound;
}

}  // namespace

template <class TransferT>
void AnimationClip::TransferTypeAndFlags(TransferT& transfer)
{
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaClipFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaClipFlag);
    transfer.AlignTo4();
}

void AnimationClip::WriteMuscleClip(BinaryWriteTransfer& transfer)
{
    gaitwork::SetTransferArena(transfer, &m_ConstantAllocator);
    if (m_MuscleClip == nullptr) {
        m_ConstantAllocator.Reserve(m_MuscleClipSize);
        void* memory = m_ConstantAllocator.Allocate(sizeof(ClipMuscleConstant), 16);
        m_MuscleClip = new (memory) ClipMuscleConstant();
    }
    gaitwork::ClipMuscleConstantTransfer constant{*m_MuscleClip};
    transfer.Transfer(constant, "m_MuscleClip");
    gaitwork::SetTransferArena(transfer, nullptr);
}

void AnimationClip::TransferWrite(BinaryWriteTransfer& transfer)
{
    Motion::TransferWrite(transfer);
    TransferTypeAndFlags(transfer);
    std::vector<QuaternionCurve> noCurves;
    std::vector<CompressedAnimationCurve> packed;
    if (m_Compressed)
        CompressRotationCurves(m_RotationCurves, packed, GetName(), GetInstanceID());
    WritePathCurves(transfer, m_Compressed ? noCurves : m_RotationCurves);
    transfer.Transfer(packed, "m_CompressedRotationCurves");
    WritePathCurves(transfer, m_PositionCurves);
    WritePathCurves(transfer, m_ScaleCurves);
    WriteFloatCurves(transfer, m_FloatCurves);
    WritePPtrCurves(transfer, m_PPtrCurves);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    WriteMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant.genericBindings, "genericBindings");
    transfer.Transfer(m_ClipBindingConstant.pptrCurveMapping, "pptrCurveMapping");
    transfer.TypelessSize(static_cast<uint32_t>(m_Events.size()));
    for (AnimationEvent& event : m_Events)
        TransferEvent(transfer, event);
}

void AnimationClip::TransferRead(BinaryReadTransfer& transfer)
{
    Motion::TransferRead(transfer);
    ClipStreamReader read(transfer);
    TransferTypeAndFlags(transfer);
    std::vector<QuaternionCurve> rotations;
    std::vector<CompressedAnimationCurve> packed;
    read.PathCurves(rotations, "m_RotationCurves");
    read.CompressedCurves(packed);
    if (m_Compressed)
        DecompressRotationCurves(packed, m_RotationCurves);
    else
        m_RotationCurves.swap(rotations);
    read.PathCurves(m_PositionCurves, "m_PositionCurves");
    read.PathCurves(m_ScaleCurves, "m_ScaleCurves");
    read.FloatCurves(m_FloatCurves);
    read.PPtrCurves(m_PPtrCurves);
    if (!read.Failed()) {
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        ReadMuscleClip(transfer);
        if (m_MuscleClip == nullptr)
            read.Fail("m_MuscleClip");
    }
    read.LabeledElements(m_ClipBindingConstant.genericBindings, kBindingBytes, "genericBindings");
    read.LabeledElements(m_ClipBindingConstant.pptrCurveMapping, kReferenceBytes, "pptrCurveMapping");
    read.Events(m_Events);
    if (read.Failed())
        RefuseRead(read.FailedField());
}

void AnimationClip::ReadMuscleClip(BinaryReadTransfer& transfer)
{
    // The constant and its arrays are read into one block of the stored size.
    m_MuscleClip = nullptr;
    m_ConstantAllocator.Reset();
    m_ConstantAllocator.Reserve(BoundedReservation(m_MuscleClipSize, transfer.GetCursor().RemainingInRange()));
    gaitwork::SetTransferArena(transfer, &m_ConstantAllocator);
    m_MuscleClip = gaitwork::ReadClipMuscleConstant(transfer, m_ConstantAllocator);
    gaitwork::SetTransferArena(transfer, nullptr);
}

void AnimationClip::RefuseRead(const char* field)
{
    // The constant's own reader has already named what was wrong with it.
    if (std::strcmp(field, "m_MuscleClip") != 0) {
        const CoreString message = CoreString("Animation clip '") + GetName() + "' is damaged: the count of \"" +
                                   field + "\" does not fit in its data. The clip is read as an empty clip.";
        ErrorString(message.c_str(), GetInstanceID());
    }
    MakeEmptyLegacyClip();
}

void AnimationClip::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Motion::TransferReferences(transfer);
    transfer.PushMetaFlags(kMetaHideInDisplay);
    for (FloatCurve& curve : m_FloatCurves)
        transfer.Transfer(curve.script, "script");
    for (PPtrCurve& curve : m_PPtrCurves) {
        for (PPtrKeyframe& key : curve.curve)
            transfer.Transfer(key.value, "value");
        transfer.Transfer(curve.script, "script");
    }
    transfer.PopMetaFlags();
    for (GenericBinding& binding : m_ClipBindingConstant.genericBindings)
        transfer.Transfer(binding.script, "script");
    for (PPtr<Object>& reference : m_ClipBindingConstant.pptrCurveMapping)
        transfer.Transfer(reference, "data");
    transfer.PushMetaFlags(kMetaHideInDisplay);
    for (AnimationEvent& event : m_Events)
        transfer.Transfer(event.objectReferenceParameter, "objectReferenceParameter");
    transfer.PopMetaFlags();
}

void AnimationClip::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Motion::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kClipVersion);
    TransferTypeAndFlags(transfer);
    std::vector<PathCurveDescription<Quaternionf>> rotations;
    std::vector<CompressedAnimationCurve> packed;
    std::vector<PathCurveDescription<Vector3f>> vectors;
    std::vector<FloatCurveDescription> floats;
    std::vector<PPtrCurveDescription> references;
    transfer.Transfer(rotations, "m_RotationCurves", kMetaHideInDisplay);
    transfer.Transfer(packed, "m_CompressedRotationCurves", kMetaHideInDisplay);
    transfer.Transfer(vectors, "m_PositionCurves", kMetaHideInDisplay);
    transfer.Transfer(vectors, "m_ScaleCurves", kMetaHideInDisplay);
    transfer.Transfer(floats, "m_FloatCurves", kMetaHideInDisplay);
    transfer.Transfer(references, "m_PPtrCurves", kMetaHideInDisplay);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    BoundsDescription bounds{m_Bounds};
    transfer.Transfer(bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    ClipMuscleConstant described;
    gaitwork::ClipMuscleConstantTransfer constant{described};
    transfer.Transfer(constant, "m_MuscleClip");
    BindingConstantDescription bindings;
    transfer.Transfer(bindings, "m_ClipBindingConstant");
    std::vector<EventView> events;
    transfer.Transfer(events, "m_Events", kMetaHideInDisplay);
}
