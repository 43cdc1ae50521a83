/*
 * Evaluates keyframe curves by turning the segment around a sample time into a cubic and keeping
 * it in a cache, so that later samples in the same span skip the key search. SampleAt and
 * SampleClamped try their cache first, then either store a constant for times outside the keys or
 * find the segment and compute its coefficients. Repeat mode caches a segment shifted in time,
 * while ping-pong goes through WrapTime and a direct Hermite blend. The caches are copies of key
 * data, so whatever changes the keys must reset them before the next sample.
 */
#include "Runtime/core/curves/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// Serves both as the slope value that marks a stepped segment and as the open end of a cached
// constant after the last key.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Segments shorter than this are built as if they were this long.
constexpr float kMinSegmentLength = 0.0001f;
// How far before the first key a pre-clamp cache reaches back from the sample.
constexpr float kPreClampCacheSpan = 1000.0f;
// Keys tried forward or backward from the cached segment before a binary search.
constexpr int kLinearSearchSteps = 3;

// A further multi-component type needs its own specialisation: with the default of 1 the loops
// would fill in only component 0.
template <class T>
constexpr int kComponentCount = 1;
template <>
constexpr int kComponentCount<Vector3f> = 3;
template <>
constexpr int kComponentCount<Quaternionf> = 4;

// A quaternion is held whole as soon as any component steps; the other types
// hold component by component.
template <class T>
constexpr bool kStepHoldsAllComponents = std::is_same_v<T, Quaternionf>;

// The float overloads ignore the index, which lets the same per-component loops run over scalar
// curves.
inline float& Component(float& v, int) { return v; }
inline float Component(const float& v, int) { return v; }
template <class V>
float& Component(V& v, int i) { return v[i]; }
template <class V>
float Component(const V& v, int i) { return v[i]; }

// One infinite slope on either side of the segment is enough. Only +infinity counts, not
// -infinity.
inline bool IsStep(float leftOut, float rightIn) { return leftOut == kInfinity || rightIn == kInfinity; }

template <class T>
bool AnyComponentSteps(const T& leftOut, const T& rightIn)
{
    for (int c = 0; c < kComponentCount<T>; ++c)
        if (IsStep(Component(leftOut, c), Component(rightIn, c)))
            return true;
    return false;
}

// Cubic Hermite coefficients of one component over a segment of length dx.
struct SegmentCoefficients {
    float cubic, quadratic, linear, constant;
};

SegmentCoefficients HermiteCoefficients(float dx, float leftValue, float rightValue, float m1, float m2)
{
    // Despite its name, length holds 1 / dx², so dx must not be 0. For dx = 2, values 1 to 5 and
    // flat slopes, dy is 4, the cubic term is -1 and the quadratic 3: at d = 1 the curve gives 1 +
    // 3 - 1 = 3, at d = 2 it gives 1 + 12 - 8 = 5.
    const float dy = rightValue - leftValue;
    const float length = 1.0f / (dx * dx);
    const float d1 = dx * m1;
    const float d2 = dx * m2;
    return {length * (d1 + d2 - dy - dy) / dx, length * (dy + dy + dy - d1 - d1 - d2), m1, leftValue};
}

// The Hermite blend at normalised position s with slopes already scaled by
// the segment length.
float HermiteBlend(float s, float leftValue, float m0, float m1, float rightValue)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0 only leftValue has a weight and at s = 1 only rightValue, so neighbouring segments
    // meet at their shared key.
    return leftValue * (2.0f * s3 - 3.0f * s2 + 1.0f) + m0 * (s3 - 2.0f * s2 + s) + m1 * (s3 - s2) +
           rightValue * (3.0f * s2 - 2.0f * s3);
}

} // namespace

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_Curve(LabelAllocator<KeyframeType>(MemoryLabel::DynamicArray))
{
    ResetEvalCaches();
}

template <class T>
void AnimationCurveTpl<T>::ResetEvalCaches()
{
    // Only the index and the start are reset. The old end and coefficients remain but cannot be
    // used, since no time passes Covers with a start of +infinity.
    m_WrapCache.Reset();
    m_ClampCache.Reset();
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The inverted range is neutral when ranges of several curves are merged by minimum and
    // maximum.
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template <class T>
std::pair<int, int> AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time) const
{
    const int count = GetKeyCount();
    const int start = cache.index;
    // The index can be stale after keys were removed, so it is checked against the present count
    // before use.
    if (start >= 0 && start < count) {
        // Going forward, the first key later than time closes the segment, and the key before it
        // opens it. Going backward, the start key itself is tried first, which catches a time
        // equal to that key.
        if (m_Curve[size_t(start)].time < time) {
            for (int k = 0; k < kLinearSearchSteps; ++k) {
                const int right = start + k + 1;
                if (right < count && m_Curve[size_t(right)].time > time)
                    return {right - 1, right};
            }
        } else {
            for (int k = 0; k < kLinearSearchSteps; ++k) {
                const int left = start - k;
                if (left >= 0 && m_Curve[size_t(left)].time <= time)
                    return {left, std::min(left + 1, count - 1)};
            }
        }
    }
    // Finds the first key strictly after time, so a time on a key belongs to the segment that key
    // opens. With keys at 0, 1 and 2, time 1 gives u = 2 and the pair (1, 2); time 2 gives u = 3,
    // and both indices become 2.
    const auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                        [](float t, const KeyframeType& key) { return t < key.time; });
    const int u = int(upper - m_Curve.begin());
    // Keys out of time order (damaged data) can put the time before the
    // first key after wrapping: the first segment then serves.
    return {std::max(u - 1, 0), std::min(u, count - 1)};
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const
{
    const KeyframeType& l = m_Curve[size_t(left)];
    const KeyframeType& r = m_Curve[size_t(right)];
    // Only the bounds are shifted. The coefficients work on the distance from the segment start,
    // so they hold for any offset, while index keeps naming the real key.
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;
    cache.index = left;

    // When left and right are the same key the length is 0, and the minimum keeps the coefficients
    // finite for finite slopes. The cached span is then empty, so it serves the current evaluation
    // at distance 0 but no later one.
    const float dx = std::max(r.time - l.time, kMinSegmentLength);
    const bool holdAll = kStepHoldsAllComponents<T> && AnyComponentSteps(l.outSlope, r.inSlope);
    for (int c = 0; c < kComponentCount<T>; ++c) {
        const float m1 = Component(l.outSlope, c);
        const float m2 = Component(r.inSlope, c);
        const float leftValue = Component(l.value, c);
        SegmentCoefficients s = HermiteCoefficients(dx, leftValue, Component(r.value, c), m1, m2);
        // Infinite slopes would leave infinities or NaN in the coefficients, so a stepped
        // component is replaced by the constant left value.
        if (holdAll || IsStep(m1, m2))
            s = {0.0f, 0.0f, 0.0f, leftValue};
        Component(cache.coeff[Cache::kCubic], c) = s.cubic;
        Component(cache.coeff[Cache::kQuadratic], c) = s.quadratic;
        Component(cache.coeff[Cache::kLinear], c) = s.linear;
        Component(cache.coeff[Cache::kConstant], c) = s.constant;
    }
}

template <class T>
T AnimationCurveTpl<T>::SampleClamped(float time)
{
    // The cache is consulted before the keys, even before the test for an empty curve. Keys edited
    // without a reset would therefore go on giving old values.
    if (m_ClampCache.Covers(time))
        return m_ClampCache.Evaluate(time);
    if (m_Curve.empty())
        return ZeroCurveValue<T>();

    const KeyframeType& first = m_Curve.front();
    const KeyframeType& last = m_Curve.back();
    if (time > last.time) {
        m_ClampCache.SetConstant(last.time, kInfinity, last.value);
    } else if (time < first.time) {
        // Reaching back from the sample lets playback that runs towards the first key hit the
        // cache: with the first key at 0 and time -5, the constant covers -1005 up to 0.
        m_ClampCache.SetConstant(time - kPreClampCacheSpan, first.time, first.value);
    } else {
        const auto [left, right] = FindIndexForSampling(m_ClampCache, time);
        CalculateCacheData(m_ClampCache, left, right, 0.0f);
    }
    return m_ClampCache.Evaluate(time);
}

template <class T>
T AnimationCurveTpl<T>::SampleAt(float time)
    requires std::same_as<T, float>
{
    if (m_WrapCache.Covers(time))
        return m_WrapCache.Evaluate(time);
    if (m_Curve.empty())
        return 0.0f;
    // A single key has no segment and no range to wrap, so its value holds in every mode and the
    // cache is not touched.
    if (m_Curve.size() == 1)
        return m_Curve.front().value;

    // The last key's own time already counts as outside. In repeat mode the sample there is the
    // first key's value, whereas WrapTime leaves that time unchanged.
    if (time >= m_Curve.back().time) {
        if (!CacheOutsideRange(time, m_PostInfinity, true))
            return SampleWithoutCache(time);
    } else if (time < m_Curve.front().time) {
        if (!CacheOutsideRange(time, m_PreInfinity, false))
            return SampleWithoutCache(time);
    } else {
        const auto [left, right] = FindIndexForSampling(m_WrapCache, time);
        CalculateCacheData(m_WrapCache, left, right, 0.0f);
    }
    return m_WrapCache.Evaluate(time);
}

template <class T>
bool AnimationCurveTpl<T>::CacheOutsideRange(float time, int32_t mode, bool afterLast)
{
    const KeyframeType& first = m_Curve.front();
    const KeyframeType& last = m_Curve.back();
    // Coincident first and last keys leave nothing to repeat or mirror: clamp.
    const bool emptyRange = last.time - first.time == 0.0f;
    if (mode == kCurveClamp || emptyRange) {
        if (afterLast)
            m_WrapCache.SetConstant(last.time, kInfinity, last.value);
        else
            m_WrapCache.SetConstant(time - kPreClampCacheSpan, first.time, first.value);
        return true;
    }
    // Repeat can be cached because a repeated segment is just the original moved in time. A
    // mirrored one runs backwards, which a time offset cannot express; other modes also return
    // false and are wrapped in WrapTime.
    if (mode == kCurveRepeat) {
        CacheRepeat(time);
        return true;
    }
    return false;
}

template <class T>
void AnimationCurveTpl<T>::CacheRepeat(float time)
{
    const float first = m_Curve.front().time;
    const float length = m_Curve.back().time - first;
    const float offset = time - first;
    // floor also handles times before the first key. With keys from 2 to 6, time 11 has offset 9,
    // loses two lengths of 4 and becomes 3, so the segment is cached 8 later; time 1 becomes 5,
    // with a shift of -4. The length must not be 0, which CacheOutsideRange has ruled out.
    const float wrapped = first + (offset - length * std::floor(offset / length));
    const auto [left, right] = FindIndexForSampling(m_WrapCache, wrapped);
    CalculateCacheData(m_WrapCache, left, right, time - wrapped);
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float time) const
    requires std::same_as<T, float>
{
    if (m_Curve.empty())
        return time;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int32_t mode;
    if (time < first)
        mode = m_PreInfinity;
    else if (time > last)
        mode = m_PostInfinity;
    else
        return time;

    const float length = last - first;
    if (mode == kCurveClamp || length == 0.0f)
        return time < first ? first : last;
    const float offset = time - first;
    if (mode == kCurvePingPong) {
        // Folds the offset into a period of two lengths, centred on the turning point. With keys
        // from 0 to 4, time 5 gives mirrored = 1 and the result 3; time 9 gives -3 and the result
        // 1.
        const float mirrored = offset - 2.0f * length * std::floor(offset / (2.0f * length)) - length;
        return first + (length - std::fabs(mirrored));
    }
    return first + (offset - length * std::floor(offset / length));
}

template <class T>
T AnimationCurveTpl<T>::SampleWithoutCache(float time) const
    requires std::same_as<T, float>
{
    if (m_Curve.empty())
        return 0.0f;
    const float t = WrapTime(time);
    // The wrap cache only supplies the starting index for the search and is not updated.
    const auto [left, right] = FindIndexForSampling(m_WrapCache, t);
    const KeyframeType& l = m_Curve[size_t(left)];
    const KeyframeType& r = m_Curve[size_t(right)];
    if (IsStep(l.outSlope, r.inSlope))
        return l.value;

    const float dx = r.time - l.time;
    float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
    // A zero length occurs when both indices name the last key. s then stays 0 and the blend
    // returns the left value without a division.
    if (dx != 0.0f) {
        s = (t - l.time) / dx;
        m0 = dx * l.outSlope;
        m1 = dx * r.inSlope;
    }
    return HermiteBlend(s, l.value, m0, m1, r.value);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
    requires std::same_as<T, float>
{
    ResetEvalCaches();
    // Finds the first key not earlier than the new one, so comparing that single key is enough to
    // detect a duplicate time.
    const auto position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                           [](const KeyframeType& k, float t) { return k.time < t; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    // Taken before the insertion, which invalidates the iterator.
    const auto index = position - m_Curve.begin();
    m_Curve.insert(position, key);
    return int(index);
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
    requires std::same_as<T, float>
{
    // Slopes are value per time, so dividing them keeps the shape: with factor 2, a key at 3 with
    // slope 4 moves to 6 with slope 2. The factor must be positive, as a negative one would
    // reverse the key order and 0 would divide by zero.
    for (KeyframeType& key : m_Curve) {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    ResetEvalCaches();
}

template <class T>
void AnimationCurveTpl<T>::TransferTypeTree(TypeTreeTransfer& transfer)
    requires std::same_as<T, float>
{
    Transfer(transfer);
}

template <class T>
void AnimationCurveTpl<T>::TransferWrite(BinaryWriteTransfer& transfer)
    requires std::same_as<T, float>
{
    Transfer(transfer);
}

template <class T>
void AnimationCurveTpl<T>::TransferRead(BinaryReadTransfer& transfer)
    requires std::same_as<T, float>
{
    // For this transfer type the shared template also resets the caches, since the keys have just
    // been replaced.
    Transfer(transfer);
}

template class AnimationCurveTpl<float>;

// The vector and rotation curves have no float-only operations; they are
// instantiated member by member so no compiler instantiates those.
#define ORVANE_INSTANTIATE_CURVE_MEMBERS(T)                                                              \
    template AnimationCurveTpl<T>::AnimationCurveTpl();                                                   \
    template void AnimationCurveTpl<T>::ResetEvalCaches();                                                \
    template std::pair<float, float> AnimationCurveTpl<T>::GetRange() const;                              \
    template std::pair<int, int> AnimationCurveTpl<T>::FindIndexForSampling(const Cache&, float) const;   \
    template void AnimationCurveTpl<T>::CalculateCacheData(Cache&, int, int, float) const;                \
    template T AnimationCurveTpl<T>::SampleClamped(float);                                                \
    template bool AnimationCurveTpl<T>::CacheOutsideRange(float, int32_t, bool);                          \
    template void AnimationCurveTpl<T>::CacheRepeat(float);
// An out-of-line member newly needed by these curve types must be added to the macro, or its users
// in other source files will not link.
ORVANE_INSTANTIATE_CURVE_MEMBERS(Vector3f)
ORVANE_INSTANTIATE_CURVE_MEMBERS(Quaternionf)
#undef ORVANE_INSTANTIATE_CURVE_MEMBERS
