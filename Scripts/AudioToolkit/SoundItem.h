#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/SoundVariant.h"

namespace AudioToolkit {

class SoundCategory;

// How an item loops (SoundItem::loopMode).
enum SoundLoopMode : int32_t {
    kNoLoop = 0,
    // The chosen clip loops on its source.
    kLoopClip = 1,
    // Variants follow one another (audio objects' loop sequences).
    kLoopSequence = 2,
    // As kLoopSequence, the clips also looping on their source.
    kLoopSequenceOfLoops = 3,
    // A sequence whose last variant loops.
    kSequenceLoopingLast = 4,
    // Intro, loop and outro.
    kIntroLoopOutro = 5,
};

// How the variants of a play are chosen (SoundItem::variantChoice); any value
// of 8 or more chooses the first variant.
enum VariantChoice : int32_t {
    kChooseNothing = 0,
    kChooseRandom = 1,
    kChooseRandomNoRepeat = 2,
    kChooseInOrder = 3,
    kChooseInOrderRandomStart = 4,
    kChooseAll = 5,
    kChooseTwo = 6,
    kChooseInOrderRestarting = 7,
};

// A sound addressed by its audio ID: its variants and how they are chosen
// and played. Designer data, serialized with the controller; the fields from
// lastVariantIndex on are set at run time.
class SoundItem : public System::Object {
public:
    ScriptString* id = nullptr;
    int32_t loopMode = kNoLoop;
    // Loop sequences: variants to play; 0 or below means all of them.
    int32_t sequenceLength = 0;
    // Loop sequences: the next variant starts this long before the end.
    float sequenceOverlap = 0.0f;
    // Loop sequences: a random pause of up to this length between variants.
    float sequenceRandomGap = 0.0f;
    // False: played outside the pool, surviving level loads.
    bool levelBound = true;
    float volume = 1.0f;
    int32_t variantChoice = kChooseRandomNoRepeat;
    // A new play is refused until this long after the last one.
    float minReplayInterval = 0.1f;
    // At most this many objects of the item play at once; 0: no limit.
    int32_t maxConcurrent = 0;
    float delay = 0.0f;
    bool overrideDistances = false;
    float distanceMin = 1.0f;
    float distanceMax = 500.0f;
    Array<SoundVariant*>* variants = nullptr;

    int32_t lastVariantIndex = -1;
    // The controller's realTime of the last play.
    double lastPlayTime = -1.0;
    SoundCategory* category = nullptr;
    // The array ChooseVariants fills, kept from one choice to the next: made
    // again only when a choice takes another number of variants.
    Array<SoundVariant*>* chosenVariants = nullptr;

    static SoundItem* New();

    int32_t VariantCount();
    SoundVariant* VariantAt(int32_t index);
    // The variant's position in `variants`, or -1.
    int32_t IndexOfVariant(SoundVariant* variant);
    // True for the loop modes whose clips loop on their source (1 and 3).
    bool LoopsOnSource();
    // Mode 3 becomes 2, and the choice starts over.
    void ResetSequenceState();
    // Unloads the clip data of every clip variant.
    void UnloadClips();

    // Sets each variant's item and index and, when the weights of the
    // variants taking part sum above 0, their cumulative weights (exclusive
    // valid variants only when there are any; invalid ones keep theirs).
    void NormaliseVariants();
    // The variants to play (null when none). The last index is the item's
    // lastVariantIndex, or, for a play on an audio object, the object's own
    // one given by `objectLastIndex`; the choice updates it. The array is the
    // item's own, valid until its next choice (plays allocate nothing).
    Array<SoundVariant*>* ChooseVariants(int32_t* objectLastIndex = nullptr);
    // One index by the cumulative weights; without repeats the variant at
    // lastIndex is left out (unless it is the only exclusive one).
    int32_t ChooseRandomVariant(bool allowRepeats, int32_t lastIndex);

private:
    // chosenVariants with room for exactly `count` variants.
    Array<SoundVariant*>* ChosenArray(int32_t count);
};

}  // namespace AudioToolkit
