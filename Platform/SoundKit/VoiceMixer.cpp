#include "Platform/SoundKit/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundKit {

namespace {

constexpr float kFractionScale = 1.0f / 4294967296.0f;

float Fraction(uint64_t position) { return static_cast<float>(position & 0xFFFFFFFFu) * kFractionScale; }

// Output frames that interpolate between two frames both inside the span.
uint32_t FramesInsideSpan(uint64_t position, uint64_t step, uint32_t frameCount, uint32_t count) {
    if (frameCount < 2)
        return 0;
    const uint64_t lastInside = uint64_t{frameCount - 1} << 32;  // first position needing nextFrame
    if (position >= lastInside)
        return 0;
    const uint64_t frames = (lastInside - position + step - 1) / step;
    return static_cast<uint32_t>(std::min<uint64_t>(frames, count));
}

// Resampled in chunks, then added with the gains: the adding loop runs in
// vector lanes, the interpolation does not.
constexpr uint32_t kChunk = 256;

void ResampleMono(const float* src, uint64_t& position, uint64_t step, uint32_t count, float* out) {
    uint64_t pos = position;
    uint32_t i = 0;
    // Four at a time from four independent positions: the loads and the
    // interpolations of one do not wait for the others.
    const uint64_t step2 = step * 2;
    const uint64_t step3 = step * 3;
    const uint64_t step4 = step * 4;
    for (; i + 4 <= count; i += 4) {
        const uint64_t p1 = pos + step;
        const uint64_t p2 = pos + step2;
        const uint64_t p3 = pos + step3;
        const float* f0 = src + (pos >> 32);
        const float* f1 = src + (p1 >> 32);
        const float* f2 = src + (p2 >> 32);
        const float* f3 = src + (p3 >> 32);
        out[i] = f0[0] + (f0[1] - f0[0]) * Fraction(pos);
        out[i + 1] = f1[0] + (f1[1] - f1[0]) * Fraction(p1);
        out[i + 2] = f2[0] + (f2[1] - f2[0]) * Fraction(p2);
        out[i + 3] = f3[0] + (f3[1] - f3[0]) * Fraction(p3);
        pos += step4;
    }
    for (; i < count; ++i) {
        const float* frame = src + (pos >> 32);
        out[i] = frame[0] + (frame[1] - frame[0]) * Fraction(pos);
        pos += step;
    }
    position = pos;
}

void AddWithGains(const float* __restrict values, uint32_t count, VoiceGains gains, float* __restrict left,
                  float* __restrict right) {
    for (uint32_t i = 0; i < count; ++i) {
        left[i] += values[i] * gains.left;
        right[i] += values[i] * gains.right;
    }
}

void MixMonoInside(const float* src, uint64_t& position, uint64_t step, uint32_t count, VoiceGains gains,
                   float* left, float* right) {
    float chunk[kChunk];
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(kChunk, count - done);
        ResampleMono(src, position, step, n, chunk);
        AddWithGains(chunk, n, gains, left + done, right + done);
        done += n;
    }
}

void MixStereoInside(const float* src, uint32_t channels, uint64_t& position, uint64_t step, uint32_t count,
                     VoiceGains gains, float* left, float* right) {
    uint64_t pos = position;
    for (uint32_t i = 0; i < count; ++i) {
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
    if (!(frequency > 0.0) || outputRate <= 0)
        return 0;
    return static_cast<uint64_t>(std::llround(frequency / outputRate * 4294967296.0));
}

uint32_t MixVoice(const VoiceSpan& span, uint64_t* position, uint64_t step, uint32_t count, VoiceGains gains,
                  float* left, float* right) {
    // A frequency of 0 holds the voice where it is, silent.
    if (step == 0)
        return count;
    uint64_t pos = *position;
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
    const auto signedStep = static_cast<int64_t>(step);
    uint32_t done = 0;
    while (done < count && pos >= 0) {
        const uint64_t index = static_cast<uint64_t>(pos) >> 32;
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
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {std::cos(angle), std::sin(angle)};
}

VoiceGains StereoPanGains(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    return {p > 0.0f ? 1.0f - p : 1.0f, p < 0.0f ? 1.0f + p : 1.0f};
}

}  // namespace SoundKit
