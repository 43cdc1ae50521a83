/*
 * Checks curve sampling against an independent Hermite formula and against hand-worked times and
 * cache bounds. A curve can be sampled through its wrap cache, its clamp cache or no cache, and
 * the tests hold these routes to the same values inside the key range. Outside it, the infinity
 * modes decide whether time is clamped, repeated or mirrored. Keys enter through AddKey, which
 * keeps order and resets the caches, or straight through GetKeys(), after which a curve that has
 * already been sampled needs ResetEvalCaches().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "Runtime/core/curves/AnimationCurve.h"

namespace {

// Infinity has several roles here: a slope that makes a step, the open end of a clamped cache, the
// time of an empty cache, and the inverted range of a curve without keys.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Hermite value of the segment (l, r) at t, written from the basis functions.
float ReferenceHermite(const Keyframe& l, const Keyframe& r, float t)
{
    // Slopes are in value per unit of time while s runs from 0 to 1, hence the factor dx on both
    // slope terms. The two keys must have different times, or the division has no finite result.
    const float dx = r.time - l.time;
    const float s = (t - l.time) / dx;
    const float h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const float h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    return h00 * l.value + h10 * dx * l.outSlope + h01 * r.value + h11 * dx * r.inSlope;
}

// Each key must be accepted, so two keys with one time fail the calling test here instead of
// quietly giving a shorter curve.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys, int32_t pre = kCurveClamp, int32_t post = kCurveClamp)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        EXPECT_GE(curve.AddKey(key), 0);
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// Keys at 0 and 2 whose values differ at every interior time, so that a wrong
// wrap shows up as a wrong value.
AnimationCurve TwoKeyCurve(int32_t mode)
{
    // The arguments are time, value, in slope and out slope. At time 1 the curve gives 0.5 * 1 +
    // 0.125 * 2 * 3 + 0.5 * 4 + 0.125 * 2 * 1 = 3.5.
    return MakeCurve({Keyframe(0.0f, 1.0f, 0.0f, 3.0f), Keyframe(2.0f, 4.0f, -1.0f, 0.0f)}, mode, mode);
}

} // namespace

TEST(AnimationCurve, NoKeysAndOneKey)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.SampleAt(3.0f), 0.0f);
    EXPECT_EQ(empty.SampleWithoutCache(-3.0f), 0.0f);
    // Without keys the range is inverted, first above second, so no time falls inside it.
    EXPECT_EQ(empty.GetRange(), std::make_pair(kInf, -kInf));
    EXPECT_EQ(empty.GetPreInfinity(), kCurveClamp);
    EXPECT_EQ(empty.GetPostInfinity(), kCurveClamp);
    EXPECT_EQ(empty.GetKeys().get_allocator().GetLabel(), MemoryLabel::DynamicArray);

    for (int32_t mode : {int32_t(kCurvePingPong), int32_t(kCurveRepeat), int32_t(kCurveClamp)}) {
        // The slopes of 2 must have no effect: with one key there is no segment to follow, and
        // every mode gives the key's value.
        AnimationCurve single = MakeCurve({Keyframe(1.0f, 7.0f, 2.0f, 2.0f)}, mode, mode);
        for (float t : {-100.0f, 0.0f, 1.0f, 1.5f, 100.0f}) {
            EXPECT_EQ(single.SampleAt(t), 7.0f) << "mode " << mode << " t " << t;
            EXPECT_EQ(single.SampleWithoutCache(t), 7.0f);
        }
    }
}

// The cached polynomial, the uncached path and the clamped path agree with
// the Hermite basis over every segment, in any sampling order.
TEST(AnimationCurve, SegmentsFollowTheHermiteBasis)
{
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> slope(-4.0f, 4.0f), value(-10.0f, 10.0f);
    AnimationCurve curve;
    // The spacing is uneven, with keys at 0, 0.6, 1.2, 1.5 and so on up to 5.7, so a cached
    // segment length can't be reused by luck.
    for (int i = 0; i < 12; ++i)
        curve.AddKey(Keyframe(float(i) * 0.5f + (i % 3) * 0.1f, value(engine), slope(engine), slope(engine)));

    std::uniform_real_distribution<float> when(curve.GetRange().first, curve.GetRange().second);
    // The first half sweeps upward, which suits a cache, and the second half jumps about at
    // random, which forces the cached segment to change in either direction.
    for (int n = 0; n < 2000; ++n) {
        const float t = n < 1000 ? curve.GetRange().first + float(n) * 0.0059f : when(engine);
        // At or past the last key upper_bound returns end(), which can't be read as a right-hand
        // key. The sweep does get there, since 999 * 0.0059 is about 5.89.
        if (t >= curve.GetRange().second)
            continue;
        // The first key later than t is the right end of the segment, so a time equal to a key's
        // belongs to the segment starting there.
        const auto it = std::upper_bound(curve.GetKeys().begin(), curve.GetKeys().end(), t,
                                         [](float x, const Keyframe& k) { return x < k.time; });
        const float expected = ReferenceHermite(*(it - 1), *it, t);
        EXPECT_NEAR(curve.SampleAt(t), expected, 1e-3f) << t;
        EXPECT_NEAR(curve.SampleClamped(t), expected, 1e-3f) << t;
        EXPECT_NEAR(curve.SampleWithoutCache(t), expected, 1e-3f) << t;
    }
}

TEST(AnimationCurve, ClampHoldsEndValuesFromTheLastKeyOn)
{
    AnimationCurve curve = TwoKeyCurve(kCurveClamp);
    for (float t : {2.0f, 2.5f, 1e6f})
        EXPECT_EQ(curve.SampleAt(t), 4.0f) << t;
    // After the last key one cache entry covers everything up to infinity, so later samples there
    // need no refill.
    EXPECT_EQ(curve.GetWrapCache().time, 2.0f);
    EXPECT_EQ(curve.GetWrapCache().timeEnd, kInf);

    // The cache before the first key reaches 1000 units back from the sample
    // that filled it; an earlier sample refills it.
    const float before[] = {-0.5f, -500.0f, -2000.0f};
    // -0.5 caches from -1000.5 up to the first key at 0. -500 lies within that span, so the start
    // stays the same. -2000 lies before it, so the cache is rebuilt from -3000.
    const float cacheStart[] = {-1000.5f, -1000.5f, -3000.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(curve.SampleAt(before[i]), 1.0f) << before[i];
        EXPECT_EQ(curve.GetWrapCache().time, cacheStart[i]);
        EXPECT_EQ(curve.GetWrapCache().timeEnd, 0.0f);
    }

    // Under repeat the last key's time already belongs to the next period.
    AnimationCurve repeat = TwoKeyCurve(kCurveRepeat);
    EXPECT_EQ(repeat.SampleAt(2.0f), 1.0f);
}

// equivalentTime is the time within the keys, 0 to 2, that must give the same value as time.
struct WrapCase {
    int32_t mode;
    float time;
    float equivalentTime;
};

TEST(AnimationCurve, RepeatAndPingPongMapOntoTheKeyRange)
{
    // Repeat takes off whole periods of 2: 6.5 - 6 = 0.5, and -3.5 + 4 = 0.5. Ping-pong has a full
    // cycle of 4 and mirrors its second half: 6.5 - 4 = 2.5, then 4 - 2.5 = 1.5. The raw modes 7
    // and -1 must wrap too, where clamping would give 2 and 0.
    const WrapCase cases[] = {
        {kCurveRepeat, 5.0f, 1.0f},   {kCurveRepeat, 6.5f, 0.5f},
        {kCurveRepeat, -1.0f, 1.0f},  {kCurveRepeat, -3.5f, 0.5f},  {kCurvePingPong, 3.0f, 1.0f},
        {kCurvePingPong, 5.0f, 1.0f}, {kCurvePingPong, 3.5f, 0.5f}, {kCurvePingPong, 6.5f, 1.5f},
        {kCurvePingPong, -1.0f, 1.0f}, {kCurvePingPong, -2.5f, 1.5f}, {7, 5.0f, 1.0f},
        {-1, -1.0f, 1.0f},
    };
    for (const WrapCase& c : cases) {
        AnimationCurve curve = TwoKeyCurve(c.mode);
        // The reference is sampled within the key range, where no wrapping is needed. The
        // equivalent times 0.5, 1 and 1.5 have values near 2.41, 3.5 and 4.09, so a mix-up between
        // them fails.
        const float expected = curve.SampleWithoutCache(c.equivalentTime);
        EXPECT_NEAR(curve.WrapTime(c.time), c.equivalentTime, 1e-5f) << c.mode << " at " << c.time;
        EXPECT_NEAR(curve.SampleAt(c.time), expected, 1e-4f) << c.mode << " at " << c.time;
        EXPECT_NEAR(curve.SampleWithoutCache(c.time), expected, 1e-4f) << c.mode << " at " << c.time;
    }
}

// A sweep across many repetitions: the repeat cache, shifted by whole
// periods, gives the same values as wrapping the time first.
TEST(AnimationCurve, RepeatCacheAgreesWithWrappedSampling)
{
    // The first key is at 1, not 0, so wrapping has to work relative to it: with a period of 2,
    // time 4.2 becomes 1 + (3.2 - 2) = 2.2.
    AnimationCurve curve = MakeCurve({Keyframe(1.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.5f, 2.0f, -2.0f, 0.5f),
                                      Keyframe(3.0f, -1.0f, 0.0f, 0.0f)},
                                     kCurveRepeat, kCurveRepeat);
    for (float t = -9.0f; t < 12.0f; t += 0.013f)
        EXPECT_NEAR(curve.SampleAt(t), curve.SampleWithoutCache(t), 2e-3f) << t;
}

TEST(AnimationCurve, PingPongLeavesTheWrapCacheAlone)
{
    AnimationCurve curve = TwoKeyCurve(kCurvePingPong);
    // Sampling inside the range first gives the wrap cache a state that the mirrored sample at 3,
    // past the last key, could disturb.
    curve.SampleAt(0.5f);
    const float cachedStart = curve.GetWrapCache().time;
    curve.SampleAt(3.0f);
    EXPECT_EQ(curve.GetWrapCache().time, cachedStart);
}

// First and last key at the same time leave no period to repeat or mirror:
// every mode clamps instead of dividing by zero.
TEST(AnimationCurve, CoincidentEndKeysClampInEveryMode)
{
    for (int32_t mode : {int32_t(kCurvePingPong), int32_t(kCurveRepeat), int32_t(5)}) {
        AnimationCurve curve;
        // AddKey refuses a time that is already present, so the pair has to be pushed directly.
        curve.GetKeys().push_back(Keyframe(1.0f, 3.0f));
        curve.GetKeys().push_back(Keyframe(1.0f, 5.0f));
        curve.SetPreInfinity(mode);
        curve.SetPostInfinity(mode);
        curve.ResetEvalCaches();
        for (float t : {-4.0f, 0.5f, 1.0f, 2.0f, 30.0f}) {
            const float expectedTime = 1.0f;
            EXPECT_EQ(curve.WrapTime(t), expectedTime) << mode << " at " << t;
            const float sampled = curve.SampleAt(t);
            EXPECT_FALSE(std::isnan(sampled)) << mode << " at " << t;
            // The clamp still has two sides: times before 1 take the first key's value, and 1 and
            // later take the last key's. WrapTime returns 1 for both.
            EXPECT_EQ(sampled, t < 1.0f ? 3.0f : 5.0f) << mode << " at " << t;
            EXPECT_FALSE(std::isnan(curve.SampleWithoutCache(t))) << mode << " at " << t;
        }
    }
}

TEST(AnimationCurve, InfiniteOutSlopeStepsButNegativeInfinityDoesNot)
{
    // An infinite out slope holds the left value right up to the next key: still 2 at 0.999, then
    // 8 at 1.
    AnimationCurve step = MakeCurve({Keyframe(0.0f, 2.0f, 0.0f, kInf), Keyframe(1.0f, 8.0f, 0.0f, 0.0f)});
    for (float t : {0.0f, 0.3f, 0.999f}) {
        EXPECT_EQ(step.SampleAt(t), 2.0f) << t;
        EXPECT_EQ(step.SampleClamped(t), 2.0f) << t;
        EXPECT_EQ(step.SampleWithoutCache(t), 2.0f) << t;
    }
    EXPECT_EQ(step.SampleAt(1.0f), 8.0f);

    // An infinite in slope on the right-hand key holds the left value in the same way.
    AnimationCurve stepIn = MakeCurve({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 8.0f, kInf, 0.0f)});
    EXPECT_EQ(stepIn.SampleAt(0.5f), 2.0f);

    AnimationCurve negative = MakeCurve({Keyframe(0.0f, 2.0f, 0.0f, -kInf), Keyframe(1.0f, 8.0f, 0.0f, 0.0f)});
    // This states just that the left value isn't held. It leaves open what comes out instead.
    EXPECT_NE(negative.SampleAt(0.5f), 2.0f);
    EXPECT_NE(negative.SampleWithoutCache(0.5f), 2.0f);
}

TEST(AnimationCurve, StepHoldsVectorComponentsAloneAndQuaternionsWhole)
{
    AnimationCurveVec3 vec;
    vec.GetKeys().push_back(KeyframeVec3(0.0f, {0, 0, 0}, {}, {0, kInf, 0}));
    vec.GetKeys().push_back(KeyframeVec3(1.0f, {2, 4, 6}));
    // Only y has an infinite slope, so it stays at 0 while x and z blend halfway to 1 and 3.
    const Vector3f v = vec.SampleClamped(0.5f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 3.0f);

    AnimationCurveQuat quat;
    quat.GetKeys().push_back(KeyframeQuat(0.0f, {0, 0, 0, 1}, ZeroCurveValue<Quaternionf>(), {0, 0, kInf, 0}));
    quat.GetKeys().push_back(KeyframeQuat(1.0f, {1, 1, 1, 0}));
    // One infinite component is enough to hold the whole quaternion, as blending the other three
    // alone would give a mixed rotation.
    EXPECT_EQ(quat.SampleClamped(0.5f), Quaternionf(0, 0, 0, 1));

    quat.GetKeys()[0].outSlope = ZeroCurveValue<Quaternionf>();
    // The slope was changed in place, which the curve can't notice, so a segment cached from the
    // step must be dropped by hand.
    quat.ResetEvalCaches();
    const Quaternionf q = quat.SampleClamped(0.5f);
    // The halfway blend is 0.5 in all four components, which already has length 1, so normalising
    // doesn't change it.
    EXPECT_FLOAT_EQ(q.x, 0.5f);
    EXPECT_FLOAT_EQ(q.w, 0.5f);
    // Outside the range the end values are held, not normalised.
    EXPECT_EQ(quat.SampleClamped(-3.0f), Quaternionf(0, 0, 0, 1));
    // (1, 1, 1, 0) has length √3, so a normalised result would differ from the stored key.
    EXPECT_EQ(quat.SampleClamped(4.0f), Quaternionf(1, 1, 1, 0));
}

TEST(AnimationCurve, NearlyCoincidentKeysAndEqualTimesStayFinite)
{
    AnimationCurve curve;
    curve.GetKeys().push_back(Keyframe(0.0f, 0.0f));
    curve.GetKeys().push_back(Keyframe(0.00001f, 1.0f));
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, 0, 1, 0.0f);
    // Built as if the keys were 0.0001 apart: cubic −2/dx³, quadratic 3/dx².
    EXPECT_NEAR(cache.coeff[AnimationCurve::Cache::kCubic] / -2e12f, 1.0f, 1e-4f);
    EXPECT_NEAR(cache.coeff[AnimationCurve::Cache::kQuadratic] / 3e8f, 1.0f, 1e-4f);

    // Two keys at one time on the ping-pong path give the left key's value.
    AnimationCurve pingPong;
    pingPong.GetKeys().push_back(Keyframe(0.0f, 4.0f));
    pingPong.GetKeys().push_back(Keyframe(0.0f, 9.0f));
    pingPong.GetKeys().push_back(Keyframe(1.0f, 6.0f));
    pingPong.SetPostInfinity(kCurvePingPong);
    pingPong.ResetEvalCaches();
    // Time 2 mirrors back to 0, where two keys coincide. The first one's 4 is expected, not 9.
    EXPECT_EQ(pingPong.SampleAt(2.0f), 4.0f);
}

// Every start index, including −1 and stale ones, finds the segment a binary
// search finds.
TEST(AnimationCurve, FindIndexForSamplingFromAnyStart)
{
    AnimationCurve curve;
    // Squared times make the gaps grow from 0.1 to 3.7, so a fixed time step skips several keys
    // early on and stays within one segment later.
    for (int i = 0; i < 20; ++i)
        curve.AddKey(Keyframe(float(i * i) * 0.1f, float(i)));
    const int n = curve.GetKeyCount();
    // Starts from n to n + 2 lie past the last key, as when a cache outlives the removal of keys.
    for (int start = -1; start <= n + 2; ++start) {
        AnimationCurve::Cache cache;
        cache.index = start;
        for (float t = 0.0f; t <= curve.GetRange().second + 1.0f; t += 0.37f) {
            const auto it = std::upper_bound(curve.GetKeys().begin(), curve.GetKeys().end(), t,
                                             [](float x, const Keyframe& k) { return x < k.time; });
            const int u = int(it - curve.GetKeys().begin());
            // The pair is the key at or before t and the one after it. From the last key on both
            // are n - 1, here (19, 19), so neither index leaves the array.
            EXPECT_EQ(curve.FindIndexForSampling(cache, t), std::make_pair(u - 1, std::min(u, n - 1)))
                << "start " << start << " t " << t;
        }
    }
}

TEST(AnimationCurve, AddKeyKeepsOrderAndRefusesAnExistingTime)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 3.0f)), 1);
    // The return value is the index at which the key was placed: 2 goes between 1 and 3.
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 2.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);

    // Both caches are filled first, so that the reset after the refused add can be seen.
    curve.SampleAt(1.5f);
    curve.SampleClamped(2.5f);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 99.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(curve.GetKey(i).time, float(i));
        // The refused key's 99 must not replace the value already stored at time 2.
        EXPECT_EQ(curve.GetKey(i).value, float(i));
    }
    // Even a refused add empties both caches. An infinite start time marks them empty, because no
    // finite sample time can reach it.
    EXPECT_EQ(curve.GetWrapCache().time, kInf);
    EXPECT_EQ(curve.GetClampCache().time, kInf);
    EXPECT_EQ(curve.GetWrapCache().index, 0);
}

TEST(AnimationCurve, ScaleTimeStretchesTheCurve)
{
    AnimationCurve curve = MakeCurve({Keyframe(0.0f, 1.0f, 0.0f, 2.0f), Keyframe(1.0f, -1.0f, 1.0f, -3.0f),
                                      Keyframe(2.5f, 0.5f, 0.0f, 0.0f)});
    AnimationCurve original = curve;
    // This fills the cache with an unscaled segment, which would give wrong values if ScaleTime
    // kept it.
    curve.SampleAt(0.2f);
    curve.ScaleTime(4.0f);
    EXPECT_EQ(curve.GetWrapCache().time, kInf);
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 10.0f));
    // Equal values at t * 4 require the slopes to be divided by 4 as well: an out slope of 2 has
    // to become 0.5.
    for (float t = 0.0f; t < 2.5f; t += 0.05f)
        EXPECT_NEAR(curve.SampleAt(t * 4.0f), original.SampleAt(t), 1e-4f) << t;
}
