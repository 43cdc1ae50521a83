/*
 * Resamples one voice by linear interpolation and adds it to separate left and right buffers,
 * which are not cleared here, so voices can be summed in them. MixVoice first counts the output
 * frames whose two source frames both lie in the span and runs those through a mono or stereo loop
 * without end checks. It then finishes the last source frame through MixOne, which can be given
 * nextFrame. MixVoiceBackward uses MixOne for every frame it mixes. The high 32 bits of a position
 * pick the source frame, the low 32 are the weight of the following one.
 */
#include "Platform/SoundKit/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SoundKit {

namespace {

constexpr float kFractionScale = 1.0f / 4294967296.0f;

// The low half as a weight: 0x80000000 gives 0.5. Float rounding lets the very highest values,
// such as 0xFFFFFFFF, come out as exactly 1.0.
float Fraction(uint64_t position) { return static_cast<float>(position & 0xFFFFFFFFu) * kFractionScale; }

// Output frames that interpolate between two frames both inside the span.
uint32_t FramesInsideSpan(uint64_t position, uint64_t step, uint32_t frameCount, uint32_t count) {
    // With fewer than two frames there is no inner pair, and for an empty span frameCount - 1
    // would wrap around.
    if (frameCount < 2)
        return 0;
    const uint64_t lastInside = uint64_t{frameCount - 1} << 32;  // first position needing nextFrame
    if (position >= lastInside)
        return 0;
    // Division rounded up, counting the positions below lastInside. With 4 frames, position 0 and
    // a step of 1.5, lastInside is 3.0 and the answer is 2 (0 and 1.5). The step must not be 0;
    // MixVoice returns before this call when it is.
    const uint64_t frames = (lastInside - position + step - 1) / step;
    return static_cast<uint32_t>(std::min<uint64_t>(frames, count));
}

// Output frames [first, count) one at a time; answers the position after them.
uint64_t MixMonoFrames(const float* src, uint64_t pos, uint64_t step, uint32_t first, uint32_t count,
                       VoiceGains gains, float* left, float* right) {
    for (uint32_t i = first; i < count; ++i) {
        // Reads frame[1] unchecked, so the caller must pass a count from FramesInsideSpan.
        const float* frame = src + (pos >> 32);
        const float value = frame[0] + (frame[1] - frame[0]) * Fraction(pos);
        left[i] += value * gains.left;
        right[i] += value * gains.right;
        pos += step;
    }
    return pos;
}

#if defined(__SSE2__)
// Four output frames at a time: the eight source values are loaded one by
// one, the interpolation and the gains run in vector lanes.
void MixMonoInside(const float* src, uint64_t& position, uint64_t step, uint32_t count, VoiceGains gains,
                   float* left, float* right) {
    uint64_t pos = position;
    uint32_t i = 0;
    const __m128 leftGain = _mm_set1_ps(gains.left);
    const __m128 rightGain = _mm_set1_ps(gains.right);
    // Fractions are taken as 31-bit integers: _mm_cvtepi32_ps converts signed ones.
    const __m128 fractionScale = _mm_set1_ps(1.0f / 2147483648.0f);
    for (; i + 4 <= count; i += 4) {
        const uint64_t p1 = pos + step;
        const uint64_t p2 = p1 + step;
        const uint64_t p3 = p2 + step;
        const float* f0 = src + (pos >> 32);
        const float* f1 = src + (p1 >> 32);
        const float* f2 = src + (p2 >> 32);
        const float* f3 = src + (p3 >> 32);
        const __m128 a = _mm_setr_ps(f0[0], f1[0], f2[0], f3[0]);
        const __m128 b = _mm_setr_ps(f0[1], f1[1], f2[1], f3[1]);
        // The shift drops the lowest bit to keep the sign bit clear: a fraction of 0x80000000
        // becomes 0x40000000, which the scale turns into 0.5 instead of a negative number.
        const __m128i bits = _mm_setr_epi32(static_cast<int32_t>((pos & 0xFFFFFFFFu) >> 1),
                                            static_cast<int32_t>((p1 & 0xFFFFFFFFu) >> 1),
                                            static_cast<int32_t>((p2 & 0xFFFFFFFFu) >> 1),
                                            static_cast<int32_t>((p3 & 0xFFFFFFFFu) >> 1));
        const __m128 fraction = _mm_mul_ps(_mm_cvtepi32_ps(bits), fractionScale);
        const __m128 value = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fraction));
        // Unaligned loads and stores, since left and right may start at any float.
        _mm_storeu_ps(left + i, _mm_add_ps(_mm_loadu_ps(left + i), _mm_mul_ps(value, leftGain)));
        _mm_storeu_ps(right + i, _mm_add_ps(_mm_loadu_ps(right + i), _mm_mul_ps(value, rightGain)));
        pos = p3 + step;
    }
    // The zero to three frames left over are mixed singly, going on from the position after the
    // last group of four.
    position = MixMonoFrames(src, pos, step, i, count, gains, left, right);
}
#else
void MixMonoInside(const float* src, uint64_t& position, uint64_t step, uint32_t count, VoiceGains gains,
                   float* left, float* right) {
    position = MixMonoFrames(src, position, step, 0, count, gains, left, right);
}
#endif

void MixStereoInside(const float* src, uint32_t channels, uint64_t& position, uint64_t step, uint32_t count,
                     VoiceGains gains, float* left, float* right) {
    uint64_t pos = position;
    for (uint32_t i = 0; i < count; ++i) {
        // Steps over whole frames; channels beyond the second are skipped, not mixed.
        const float* frame = src + (pos >> 32) * channels;
        const float fraction = Fraction(pos);
        left[i] += (frame[0] + (frame[channels] - frame[0]) * fraction) * gains.left;
        right[i] += (frame[1] + (frame[channels + 1] - frame[1]) * fraction) * gains.right;
        pos += step;
    }
    position = pos;
}

// One output frame interpolated between two given frames.
void MixOne(const float* frame, const float* next, uint32_t channels, float fraction, VoiceGains gains, float* left,
            float* right) {
    if (channels == 1) {
        const float value = frame[0] + (next[0] - frame[0]) * fraction;
        *left += value * gains.left;
        *right += value * gains.right;
        return;
    }
    *left += (frame[0] + (next[0] - frame[0]) * fraction) * gains.left;
    *right += (frame[1] + (next[1] - frame[1]) * fraction) * gains.right;
}

}  // namespace

uint64_t ResampleStep(double frequency, int outputRate) {
    // Written as a negated comparison so that a NaN frequency also gives 0.
    if (!(frequency > 0.0) || outputRate <= 0)
        return 0;
    // 24000 Hz at an output rate of 48000 gives 2147483648, half a source frame per output frame.
    return static_cast<uint64_t>(std::llround(frequency / outputRate * 4294967296.0));
}

uint32_t MixVoice(const VoiceSpan& span, uint64_t* position, uint64_t step, uint32_t count, VoiceGains gains,
                  float* left, float* right) {
    // A frequency of 0 holds the voice where it is, silent.
    if (step == 0)
        return count;
    uint64_t pos = *position;
    // The loops below advance pos by this many steps, so the loop after them goes on at the same
    // output frame.
    uint32_t done = FramesInsideSpan(pos, step, span.frameCount, count);
    if (span.channels == 1)
        MixMonoInside(span.frames, pos, step, done, gains, left, right);
    else
        MixStereoInside(span.frames, span.channels, pos, step, done, gains, left, right);
    // The last frame interpolates towards the frame after the span.
    while (done < count && (pos >> 32) < span.frameCount) {
        const float* frame = span.frames + (pos >> 32) * span.channels;
        const bool last = (pos >> 32) + 1 == span.frameCount;
        const float* next = last ? span.nextFrame : frame + span.channels;
        MixOne(frame, next, span.channels, Fraction(pos), gains, left + done, right + done);
        // A step above one can carry pos past the end, and the overshoot is kept in *position: in
        // a 4-frame span, 3.0 plus 1.5 leaves 4.5.
        pos += step;
        ++done;
    }
    *position = pos;
    return done;
}

uint32_t MixVoiceBackward(const VoiceSpan& span, int64_t* position, uint64_t step, uint32_t count, VoiceGains gains,
                          float* left, float* right) {
    if (step == 0)
        return count;
    int64_t pos = *position;
    // Signed, so that the position can fall below 0 and end the loop.
    const auto signedStep = static_cast<int64_t>(step);
    uint32_t done = 0;
    while (done < count && pos >= 0) {
        const uint64_t index = static_cast<uint64_t>(pos) >> 32;
        // A position at or past the end adds nothing but still uses up an output frame and moves
        // down, so the voice enters the span at the right time.
        if (index < span.frameCount) {
            const float* frame = span.frames + index * span.channels;
            const float* next = index + 1 == span.frameCount ? span.nextFrame : frame + span.channels;
            MixOne(frame, next, span.channels, Fraction(static_cast<uint64_t>(pos)), gains, left + done, right + done);
        }
        pos -= signedStep;
        ++done;
    }
    *position = pos;
    return done;
}

VoiceGains MonoPanGains(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Maps pan -1 to 1 onto an angle of 0 to a quarter turn. The squares of the two gains add up
    // to 1; at the centre both are about 0.707.
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {std::cos(angle), std::sin(angle)};
}

VoiceGains StereoPanGains(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // A pan of 0.25 gives 0.75 on the left and 1.0 on the right; at the centre both stay at 1.0.
    return {p > 0.0f ? 1.0f - p : 1.0f, p < 0.0f ? 1.0f + p : 1.0f};
}

}  // namespace SoundKit
