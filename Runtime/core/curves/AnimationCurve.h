#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Runtime/core/curves/AnimationCurveCache.h"
#include "Runtime/core/curves/Keyframe.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/TransferFlags.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// What a curve gives for times before its first or after its last key.
// Sampling treats any other stored value as repeat.
enum CurveInfinityMode : int32_t {
    kCurvePingPong = 0,
    kCurveRepeat = 1,
    kCurveClamp = 2,
};

// A keyframe curve: keys ascending by time, cubic Hermite segments between
// neighbours, an infinity mode on each side, and two evaluation caches that
// make repeated sampling of nearby times cheap (SampleAt owns the wrap cache,
// SampleClamped the clamp cache).
//
// Float curves offer everything below; curves over Vector3f and Quaternionf
// offer the cache, range, segment search and SampleClamped.
//
// Sampling writes the caches: one curve is sampled by one thread at a time.
// GetRange, WrapTime and SampleWithoutCache write nothing. Code that edits the
// keys through GetKeys() calls ResetEvalCaches() afterwards.
template <class T>
class AnimationCurveTpl {
public:
    using KeyframeType = KeyframeTpl<T>;
    using Cache = AnimationCurveCache<T>;
    using KeyArray = LabeledArray<KeyframeType>;

    static constexpr const char* kTypeName = "AnimationCurve";
    static constexpr int kTypeVersion = 2;

    // No keys (storage under DynamicArray), clamp on both sides, caches reset.
    AnimationCurveTpl();

    // Both caches get index 0 and start +infinity.
    void ResetEvalCaches();

    // (first key time, last key time); (+infinity, −infinity) without keys.
    std::pair<float, float> GetRange() const;

    // The value at `time` under the infinity modes; 0 without keys. Uses and
    // refreshes the wrap cache (ping-pong is evaluated without it).
    T SampleAt(float time)
        requires std::same_as<T, float>;

    // The value at `time`, holding the first and last key values outside the
    // key range whatever the modes. Uses and refreshes the clamp cache. The
    // curve must have at least one key. Quaternions are not normalised.
    T SampleClamped(float time);

    // The value at WrapTime(time); touches no cache. 0 without keys.
    T SampleWithoutCache(float time) const
        requires std::same_as<T, float>;

    // `time` brought into the key range by the infinity modes. A range of zero
    // length (first and last key at the same time) is clamped in every mode.
    float WrapTime(float time) const
        requires std::same_as<T, float>;

    // (left, right) key indices of the segment holding `time`, searched from
    // the cache's index. The curve must have at least one key.
    std::pair<int, int> FindIndexForSampling(const Cache& cache, float time) const;

    // Fills `cache` with the segment (left, right) shifted by `timeOffset`.
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;

    // Inserts `key` in time order and returns its index; −1 (nothing inserted)
    // when a key with that time exists. Resets the caches either way.
    int AddKey(const KeyframeType& key)
        requires std::same_as<T, float>;

    // Multiplies every key time by `factor` and divides the slopes by it.
    void ScaleTime(float factor)
        requires std::same_as<T, float>;

    int GetKeyCount() const { return int(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[size_t(index)]; }
    const KeyArray& GetKeys() const { return m_Curve; }
    KeyArray& GetKeys() { return m_Curve; }

    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int32_t mode) { m_PreInfinity = mode; }
    void SetPostInfinity(int32_t mode) { m_PostInfinity = mode; }

    // Serialized form (float curves): "m_Curve", "m_PreInfinity",
    // "m_PostInfinity". A read resets both caches.
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
        requires std::same_as<T, float>;
    void TransferTypeTree(TypeTreeTransfer& transfer)
        requires std::same_as<T, float>;
    void TransferWrite(BinaryWriteTransfer& transfer)
        requires std::same_as<T, float>;
    void TransferRead(BinaryReadTransfer& transfer)
        requires std::same_as<T, float>;

    const Cache& GetWrapCache() const { return m_WrapCache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    // Fills the wrap cache for a time outside the key range; false when the
    // mode is not cached (ping-pong and unknown modes).
    bool CacheOutsideRange(float time, int32_t mode, bool afterLast);
    void CacheRepeat(float time);

    Cache m_WrapCache;
    Cache m_ClampCache;
    KeyArray m_Curve;
    int32_t m_PreInfinity = kCurveClamp;
    int32_t m_PostInfinity = kCurveClamp;
};

template <class T>
template <class TransferT>
void AnimationCurveTpl<T>::Transfer(TransferT& transfer)
    requires std::same_as<T, float>
{
    if constexpr (requires { transfer.SetNodeVersion(kTypeVersion); })
        transfer.SetNodeVersion(kTypeVersion);
    transfer.Transfer(m_Curve, "m_Curve", kMetaHideInDisplay);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaHideInDisplay);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaHideInDisplay);
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        ResetEvalCaches();
}

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
// The vector and rotation curves' out-of-line members are instantiated one by
// one in the source file; their inline members instantiate where they are used.
