/*
 * Chooses which variants of a sound item to play next, and prepares the weights that the random
 * choices rely on. NormaliseVariants turns the raw weights into running totals up to 1 and must
 * have run before ChooseRandomVariant, which compares a random draw with those totals.
 * ChooseVariants picks by the item's mode and remembers the last position, either in the caller's
 * counter or in the item's own. Its result is an array that the item keeps and reuses.
 */
#include "Scripts/AudioToolkit/SoundItem.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Resources.h"

namespace AudioToolkit {

namespace {

// A weight as it counts in the sums: negative, NaN and infinite ones as 0.
float CountedWeight(const SoundVariant* variant)
{
    const float weight = variant->weight;
    return std::isfinite(weight) && weight > 0.0f ? weight : 0.0f;
}

int32_t Following(int32_t last, int32_t count)
{
    // The remainder keeps the sign of its dividend, hence the correction: with count 3, last 2
    // gives 0, last -1 gives 0 and last -5 gives -1, corrected to 2. The count must not be 0.
    const int32_t next = (last + 1) % count;
    return next < 0 ? next + count : next;
}

}  // namespace

SoundItem* SoundItem::New() { return NewConstructed<SoundItem>(); }

int32_t SoundItem::VariantCount() { return variants == nullptr ? 0 : variants->Count(); }

SoundVariant* SoundItem::VariantAt(int32_t position)
{
    // Callers must expect null for a position out of range and also for an empty slot in the
    // array.
    if (position < 0 || position >= VariantCount())
        return nullptr;
    return (*variants)[static_cast<uintptr_t>(position)];
}

int32_t SoundItem::IndexOfVariant(SoundVariant* variant)
{
    for (int32_t i = 0; i < VariantCount(); ++i)
        if (VariantAt(i) == variant)
            return i;
    return -1;
}

// The bit of value 2 is masked out before the comparison, so whether it is set makes no difference
// to the answer.
bool SoundItem::LoopsOnSource() { return (loopMode & ~2) == kLoopClip; }

void SoundItem::ResetSequenceState()
{
    if (loopMode == kLoopSequenceOfLoops)
        loopMode = kLoopSequence;
    // -1 stands for nothing chosen yet: the in-order modes then begin afresh, and a draw without
    // repeats excludes no share.
    lastVariantIndex = -1;
}

void SoundItem::UnloadClips()
{
    for (int32_t i = 0; i < VariantCount(); ++i)
    {
        SoundVariant* variant = VariantAt(i);
        if (variant != nullptr && OrvaneEngine::Object::op_Implicit(variant->clip))
            OrvaneEngine::Resources::UnloadAsset(variant->clip);
    }
}

// Gives each valid variant the upper end of its share of 0 to 1. Weights 1, 1 and 2 become 0.25,
// 0.5 and 1. Once a valid variant is exclusive, the others get an empty share: weights 1, 2
// (exclusive) and 1 become 0, 1 and 1.
void SoundItem::NormaliseVariants()
{
    const int32_t count = VariantCount();
    bool exclusiveOnly = false;
    for (int32_t i = 0; i < count; ++i)
        if (SoundVariant* variant = VariantAt(i); variant != nullptr && variant->IsValid() && variant->exclusive)
            exclusiveOnly = true;
    auto takesPart = [exclusiveOnly](SoundVariant* variant) {
        return variant->IsValid() && (!exclusiveOnly || variant->exclusive);
    };

    float sum = 0.0f;
    int32_t lastTaking = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        SoundVariant* variant = VariantAt(i);
        if (variant == nullptr)
            continue;
        // The back references are written before the sum is tested, so they are right even when no
        // weight counts.
        variant->item = this;
        variant->index = i;
        if (takesPart(variant))
        {
            sum += CountedWeight(variant);
            if (CountedWeight(variant) > 0.0f)
                lastTaking = i;
        }
    }
    // With nothing to share out, the earlier cumulative weights stay as they are and a division by
    // zero is avoided.
    if (!(sum > 0.0f))
        return;

    float running = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        SoundVariant* variant = VariantAt(i);
        if (variant == nullptr || !variant->IsValid())
            continue;
        if (takesPart(variant))
            running += CountedWeight(variant) / sum;
        // The share of the last one closes the range exactly.
        if (i == lastTaking)
            running = 1.0f;
        variant->cumulativeWeight = running;
    }
}

// Without repeats, the last variant's share is cut out of the range and the later shares move down
// by it. For totals 0.25, 0.5 and 1 with lastIndex 0, the draw runs up to 0.75: below 0.25 it
// gives variant 1, otherwise variant 2. Without variants the result is -1.
int32_t SoundItem::ChooseRandomVariant(bool allowRepeats, int32_t lastIndex)
{
    const int32_t count = VariantCount();
    auto weightAt = [this](int32_t i) {
        SoundVariant* variant = VariantAt(i);
        // No draw is below -1, so the loop passes over an empty slot.
        return variant == nullptr ? -1.0f : variant->cumulativeWeight;
    };
    float lastShare = 0.0f;
    if (!allowRepeats && lastIndex >= 0 && lastIndex < count)
        lastShare = std::clamp(weightAt(lastIndex) - (lastIndex > 0 ? weightAt(lastIndex - 1) : 0.0f), 0.0f, 1.0f);
    const float range = allowRepeats ? 1.0f : 1.0f - lastShare;
    float r = OrvaneEngine::Random::Range(0.0f, range);
    // The draw may land on the top of its range, which belongs to no share:
    // kept below it, it cannot fall through to the previous variant.
    if (range > 0.0f && r >= range)
        r = std::nextafter(range, 0.0f);

    // The final variant needs no comparison: it takes the draws that the others leave.
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const float c = weightAt(i);
        if (allowRepeats)
        {
            if (r < c)
                return i;
            continue;
        }
        float compared = c;
        if (i == lastIndex)
        {
            SoundVariant* variant = VariantAt(i);
            // A sole exclusive variant holds the whole range, so it must be allowed to repeat.
            // Skipping it would let the draw of 0 reach a later variant that is not exclusive.
            if (!(c == 1.0f && variant != nullptr && variant->exclusive))
                continue;
        }
        else if (i > lastIndex)
            compared = c - lastShare;
        if (r < compared)
            return i;
    }
    return count - 1;
}

Array<SoundVariant*>* SoundItem::ChosenArray(int32_t count)
{
    // The array is reused while the count stays the same, so a later choice overwrites the earlier
    // result. Callers must finish with it, or copy it, before choosing again.
    if (chosenVariants == nullptr || chosenVariants->Count() != count)
        chosenVariants = Array<SoundVariant*>::New(count);
    return chosenVariants;
}

Array<SoundVariant*>* SoundItem::ChooseVariants(int32_t* objectLastIndex)
{
    const int32_t count = VariantCount();
    if (count == 0)
        return nullptr;
    // A reference, so that the new position is written back to whichever counter was used. A
    // caller with its own counter leaves the item's sequence undisturbed.
    int32_t& last = objectLastIndex != nullptr ? *objectLastIndex : lastVariantIndex;
    int32_t chosen = 0;
    // A single variant is chosen whatever the mode.
    if (count > 1)
        switch (variantChoice)
        {
            case kChooseNothing:
                return nullptr;
            case kChooseRandom:
                chosen = ChooseRandomVariant(true, last);
                break;
            case kChooseRandomNoRepeat:
                chosen = ChooseRandomVariant(false, last);
                break;
            case kChooseInOrder:
                chosen = Following(last, count);
                break;
            case kChooseInOrderRandomStart:
                chosen = last == -1 ? OrvaneEngine::Random::Range(0, count) : Following(last, count);
                break;
            case kChooseAll:
            {
                Array<SoundVariant*>* all = ChosenArray(count);
                for (int32_t i = 0; i < count; ++i)
                    (*all)[static_cast<uintptr_t>(i)] = VariantAt(i);
                return all;
            }
            case kChooseTwo:
            {
                // The first pick is stored in last so that the second draw leaves out its share.
                last = ChooseRandomVariant(false, last);
                SoundVariant* first = VariantAt(last);
                last = ChooseRandomVariant(false, last);
                Array<SoundVariant*>* two = ChosenArray(2);
                (*two)[0] = first;
                (*two)[1] = VariantAt(last);
                return two;
            }
            case kChooseInOrderRestarting:
                // Without a counter of the caller's own, each choice starts again at variant 0.
                chosen = objectLastIndex == nullptr ? 0 : Following(last, count);
                break;
            default:
                chosen = 0;
                break;
        }
    last = chosen;
    Array<SoundVariant*>* one = ChosenArray(1);
    (*one)[0] = VariantAt(chosen);
    return one;
}

}  // namespace AudioToolkit

// The category reference and the reused result array are kept out of serialization, while
// lastVariantIndex is not marked so; ResetSequenceState puts it back to -1.
ORVANE_SCRIPT_CLASS(AudioToolkit::SoundItem, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(id), FIELD(loopMode), FIELD(sequenceLength), FIELD(sequenceOverlap),
                    FIELD(sequenceRandomGap), FIELD(levelBound), FIELD(volume), FIELD(variantChoice),
                    FIELD(minReplayInterval), FIELD(maxConcurrent), FIELD(delay), FIELD(overrideDistances),
                    FIELD(distanceMin), FIELD(distanceMax), FIELD(variants), FIELD(lastVariantIndex),
                    FIELD(lastPlayTime), FIELD(category, System::NonSerializedAttribute),
                    FIELD(chosenVariants, System::NonSerializedAttribute), METHOD(VariantCount),
                    METHOD(VariantAt), METHOD(IndexOfVariant), METHOD(LoopsOnSource), METHOD(ResetSequenceState),
                    METHOD(UnloadClips), METHOD(NormaliseVariants), METHOD(ChooseRandomVariant));
