/*
 * Plays, stops, pauses and mixes sounds that scripts name by audio ID. Most static calls go to the
 * primary controller, whose pipeline looks the item up, picks variants and starts an audio object
 * for each. Secondary controllers lend their categories to the primary's index, which is rebuilt
 * on the next lookup after an edit marks it stale. Music is the one object held in currentMusic,
 * and the playlist drives it through a history of track indices, moving on when the end of a track
 * is reported. A real-time clock, advanced by the primary's Update, spaces out repeated plays.
 */
#include "Scripts/AudioToolkit/AudioController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioObject.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/PoolController.h"
#include "Scripts/AudioToolkit/PoolableObject.h"
#include "Scripts/AudioToolkit/RealTimeClock.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/AudioSettings.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"

namespace AudioToolkit {

// Audio ID to item. A plain C++ map owned by the primary controller: the
// items it points at are held by the controllers' categories, and every
// edit that could drop one either erases it here or invalidates the index,
// which is rebuilt before the next lookup.
class AudioItemIndex {
public:
    SoundItem* Find(std::u16string_view id) const
    {
        auto found = m_Items.find(id);
        return found == m_Items.end() ? nullptr : found->second;
    }
    // False when the ID is already there (the first item stays).
    bool Add(std::u16string_view id, SoundItem* item) { return m_Items.try_emplace(std::u16string(id), item).second; }
    // The entry is found first and erased through its iterator, so the view need not be turned
    // into a string for the call.
    bool Erase(std::u16string_view id)
    {
        auto found = m_Items.find(id);
        if (found == m_Items.end())
            return false;
        m_Items.erase(found);
        return true;
    }
    void Clear() { m_Items.clear(); }

private:
    // is_transparent, together with std::equal_to<>, lets find take a string view without building
    // a temporary string. This works because the standard gives a string and a view of the same
    // characters equal hashes.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view id) const { return std::hash<std::u16string_view>()(id); }
    };
    std::unordered_map<std::u16string, SoundItem*, Hash, std::equal_to<>> m_Items;
};

namespace {

namespace OE = OrvaneEngine;

// The fade-out the oldest copy gets when an item reaches its instance limit.
constexpr float kLimitFadeOut = 0.2f;
// The prefix of a played audio object's game object name, before the clip's.
constexpr const char* kObjectNamePrefix = "AudioObject:";

// Null reads as an empty view, so in the index a null ID and an empty one are the same key.
std::u16string_view View(const ScriptString* text) { return text == nullptr ? std::u16string_view() : text->View(); }

// Null matches null alone. Unlike in the index, a null name and an empty one differ here.
bool SameName(const ScriptString* a, const ScriptString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->View() == b->View();
}

void WarnUnknownId(const ScriptString* id)
{
    LogWarning("Audio ID \"" + Utf8(id) + "\" not found in the audio controller");
}
void WarnUnknownCategory(const ScriptString* name) { LogWarning("Audio category not found: " + Utf8(name)); }
void WarnNoController() { LogWarning("No audio controller in the scene"); }

// Runs a static operation so that no script exception leaves it: a raised
// one is logged and the call answers `fallback`.
template <class R, class Body>
R Guarded(R fallback, Body&& body)
{
    // Catches script exceptions only; any other C++ exception still passes through to the caller.
    try
    {
        return body();
    }
    catch (const ScriptException& error)
    {
        OE::Debug::LogException(static_cast<System::Exception*>(error.Object()));
        return fallback;
    }
}

template <class Body>
void Guarded(Body&& body)
{
    // Lends the body a dummy result so that the form with a fallback can do the catching and
    // logging.
    Guarded(0, [&] {
        body();
        return 0;
    });
}

// A power curve that keeps 0 and 1 where they are and lowers what lies between: 0.5 becomes about
// 0.33.
float Gain(float volume) { return std::pow(volume, 1.6f); }
// Twelve semitones double the pitch and minus twelve halve it. Adding semitones means multiplying
// factors, which is how PlayVariant lays the random jitter over the variant's own pitch.
float PitchFactor(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

// Null counts as an empty array, so loops bounded by this simply do nothing for an array that was
// not set.
int32_t Length(ScriptArray* array) { return array == nullptr ? 0 : static_cast<int32_t>(array->Length()); }

template <class T>
T* At(Array<T*>* array, int32_t index)
{
    // The array must not be null, and the index must not be negative: the cast would turn -1 into
    // a huge position.
    return (*array)[static_cast<uintptr_t>(index)];
}

// The live audio objects, in registry order, into a vector the caller keeps
// (so a steady-state query allocates nothing).
std::vector<AudioObject*>& LiveObjects()
{
    // Both vectors are shared by all calls, and each call overwrites what the last one returned. A
    // caller that acts on the objects must copy the list first, as Select and ApplyVolumesToAll
    // do.
    static std::vector<TrackedComponent*> tracked;
    static std::vector<AudioObject*> objects;
    ComponentRegistry::CopyOfType(ScriptCasts::TypeOf<AudioObject>(), tracked);
    objects.clear();
    for (TrackedComponent* component : tracked)
        if (Alive(component))
            objects.push_back(static_cast<AudioObject*>(component));
    return objects;
}

bool IsActive(AudioObject* object, bool includePaused)
{
    return object->IsPlaying() || (includePaused && object->paused);
}

// The live objects that pass `keep`, copied first: acting on one may return
// another to its pool.
template <class Keep>
std::vector<AudioObject*> Select(bool includePaused, Keep&& keep)
{
    std::vector<AudioObject*> selected;
    for (AudioObject* object : LiveObjects())
        if (IsActive(object, includePaused) && keep(object))
            selected.push_back(object);
    return selected;
}

Array<AudioObject*>* ToArray(const std::vector<AudioObject*>& objects)
{
    auto* array = Array<AudioObject*>::New(static_cast<intptr_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        (*array)[i] = objects[i];
    return array;
}

bool HasId(AudioObject* object, const ScriptString* id) { return SameName(object->soundId, id); }

// Names the object's game object after the clip, unless it was last named
// after that clip: a pooled object that plays the same clip again keeps its
// name, and a play renames nothing. Keyed by instance ids, which are never
// reused; forgotten all at once when it grows large (unpooled objects).
void NameAfterClip(AudioObject* object, OE::AudioClip* clip)
{
    constexpr size_t kMaxRemembered = 4096;
    static std::unordered_map<int32_t, int32_t> namedAfter;
    // Forgetting everything costs no more than one extra rename for each object the next time it
    // plays.
    if (namedAfter.size() >= kMaxRemembered)
        namedAfter.clear();
    // An object not seen before is added here and named below. A known object goes on to be
    // renamed only when its clip has changed.
    auto [entry, added] = namedAfter.try_emplace(object->instanceId, clip->instanceId);
    if (!added && entry->second == clip->instanceId)
        return;
    entry->second = clip->instanceId;
    object->get_gameObject()->set_name(Text(std::string(kObjectNamePrefix) + Utf8(clip->get_name())));
}

// Adds the listener's forward vector to its position: a listener at (1, 0, 2) facing (0, 0, 1)
// gives (1, 0, 3).
OE::Vector3 InFrontOf(OE::AudioListener* listener)
{
    OE::Transform* transform = listener->get_transform();
    OE::Vector3 position = transform->get_position();
    OE::Vector3 forward = transform->get_forwardDirection();
    return {position.x + forward.x, position.y + forward.y, position.z + forward.z};
}

// The primary controller, or null with a warning.
AudioController* Primary()
{
    AudioController* primary = AudioController::get_Instance();
    if (primary == nullptr)
        WarnNoController();
    return primary;
}

// The controller, then each live secondary controller registered with it,
// in registration order.
std::vector<AudioController*> WithSecondaries(AudioController* primary)
{
    // The primary comes first, and that order decides who wins: for a shared audio ID or category
    // name, its own entry is found before a secondary's. Destroyed secondaries still in the list
    // are passed over.
    std::vector<AudioController*> controllers{primary};
    if (primary->secondaryControllers != nullptr)
        for (int32_t i = 0; i < primary->secondaryControllers->get_Count(); ++i)
            if (AudioController* secondary = (*primary->secondaryControllers)[i]; Alive(secondary))
                controllers.push_back(secondary);
    return controllers;
}

}  // namespace

// These statics outlive any one controller. A new primary's SetUp clears playlistActive but keeps
// an existing history and leaves the current music as it is.
PooledRef<AudioObject> AudioController::currentMusic;
System::Collections::Generic::List<int32_t>* AudioController::trackHistory = nullptr;
bool AudioController::playlistActive = false;
double AudioController::s_RealTime = 0.0;
double AudioController::s_LastClockReading = -1.0;
// A negative delta means that no reading has been taken yet. AdvanceClock leaves it at 0 or more
// from then on.
double AudioController::s_RealDeltaTime = -1.0;

AudioController::AudioController() { SetSingletonType(ScriptCasts::TypeOf<AudioController>()); }

// ---- Lifecycle ----

void AudioController::Awake()
{
    SingletonComponent<AudioController>::Awake();
    // A secondary just registers itself and skips SetUp, so it neither touches the clock nor
    // resets the playlist. If it finds no primary it stays unregistered, and its categories are
    // not in the index.
    if (isSecondary)
    {
        AudioController* primary = get_Instance();
        if (primary == nullptr)
        {
            LogWarning("The secondary audio controller on " + Utf8(get_gameObject()->get_name()) +
                 " finds no primary controller");
            return;
        }
        primary->RegisterSecondary(this);
        return;
    }
    SetUp();
}

void AudioController::SetUp()
{
    // On the very first set-up this is the clock's first reading, which puts real time at 0. Later
    // ones count as ordinary steps or as jumps.
    AdvanceClock(RealTimeClock::get_timeSinceLaunch());
    if (keepAcrossLevels)
        OE::Object::DontDestroyOnLoad(get_gameObject());
    if (!Alive(objectTemplate))
        LogError("The audio controller on " + Utf8(get_gameObject()->get_name()) + " has no audio object template");
    else
        ValidateTemplate(objectTemplate);
    // A lookup made before this point may already have built the index.
    if (!itemsIndexed)
        BuildIndex();
    if (trackHistory == nullptr)
        trackHistory = NewScriptObject<List<int32_t>>();
    playlistActive = false;
}

void AudioController::ValidateTemplate(OE::GameObject* prefab)
{
    if (usePool)
    {
        // A template that lacks the component gets a warning and is not preloaded, but it is not
        // turned away: playing still tries to use it.
        if (prefab->GetComponent<PoolableObject>() == nullptr)
            LogWarning("The audio object template " + Utf8(prefab->get_name()) +
                 " has no PoolableObject: audio objects are made without the pool");
        else
            PoolController::Preload(prefab);
    }
    // Logged here, when the template is checked, and dealt with at play time, where PlayVariant
    // destroys the useless instance.
    if (prefab->GetComponent<AudioObject>() == nullptr)
        LogError("The audio object template " + Utf8(prefab->get_name()) + " has no AudioObject");
}

void AudioController::Update()
{
    // The clock is static and shared, so one controller must drive it. A second advance in the
    // same frame would replace the frame's delta with the tiny gap between the two Updates.
    if (!isSecondary)
        AdvanceClock(RealTimeClock::get_timeSinceLaunch());
}

void AudioController::OnDestroy()
{
    if (releaseClipsOnDestroy)
        ReleaseClips();
    SingletonComponent<AudioController>::OnDestroy();
    // The primary may have been destroyed first, as when a scene is torn down; then there is no
    // list left to leave.
    if (!isSecondary || !DoesInstanceExist())
        return;
    get_Instance()->UnregisterSecondary(this);
}

void AudioController::Finalize()
{
    // The index is plain C++ memory that the collector does not know about, so it is deleted by
    // hand. The items it points at belong to the categories and are not touched.
    delete itemsById;
    itemsById = nullptr;
}

void AudioController::RegisterSecondary(AudioController* secondary)
{
    if (secondaryControllers == nullptr)
        secondaryControllers = NewScriptObject<List<AudioController*>>();
    secondaryControllers->Add(secondary);
    // The index is just marked stale here, so several controllers registering in a row cost one
    // rebuild at the next lookup.
    itemsIndexed = false;
}

void AudioController::UnregisterSecondary(AudioController* secondary)
{
    if (secondaryControllers == nullptr)
    {
        LogWarning("The audio controller on " + Utf8(secondary->get_gameObject()->get_name()) +
             " is not registered with the primary controller");
        return;
    }
    List<AudioController*>& list = *secondaryControllers;
    for (int32_t i = 0; i < list.get_Count(); ++i)
    {
        if (list[i] != secondary)
            continue;
        // Closes the gap by moving the later entries down: taking B from A, B, C leaves A, C, C,
        // and the spare last slot is cleared next.
        for (int32_t j = i + 1; j < list.get_Count(); ++j)
            list[j - 1] = list[j];
        // Clearing the freed slot keeps the list's storage from holding on to the removed
        // controller.
        list[list._size - 1] = nullptr;
        --list._size;
        // The list is edited from outside its own methods, so the version that enumerators compare
        // to notice changes has to be raised by hand.
        ++list._version;
        break;
    }
    itemsIndexed = false;
}

// ---- Clock ----

void AudioController::AdvanceClock(double now)
{
    // The first reading is told by the delta, which is -1 only before it: a
    // wall clock set back before the launch time makes the readings
    // negative, and they must not count as first readings again.
    if (s_RealDeltaTime < 0.0)
    {
        s_RealDeltaTime = 0.0;
        s_RealTime = 0.0;
    }
    else
    {
        // A step back (the wall clock was set back) counts as a jump, like a
        // long suspension: it must not run the clock backwards.
        const double delta = now - s_LastClockReading;
        // With a maximum delta of 0.1, a gap of 0.05 is added as it is, while a five-second
        // suspension adds nothing. The negated comparison also counts a NaN delta as a jump.
        const bool jump = !(delta >= 0.0) || delta > OE::Time::get_maximumDeltaTime() + 0.01;
        s_RealDeltaTime = jump ? 0.0 : delta;
        s_RealTime += s_RealDeltaTime;
    }
    // Stored after a jump too, so the next delta is measured from the new reading and the clock
    // goes on normally.
    s_LastClockReading = now;
}

// ---- Item index ----

SoundItem* AudioController::LookUpItem(ScriptString* audioId)
{
    // Edits clear the flag and leave the work to this point, so a run of them costs one rebuild. A
    // secondary builds no index, which is one reason the map may still be null below.
    if (!itemsIndexed)
        BuildIndex();
    return itemsById == nullptr ? nullptr : itemsById->Find(View(audioId));
}

void AudioController::BuildIndex()
{
    if (isSecondary)
        return;
    if (itemsById == nullptr)
        itemsById = new AudioItemIndex();
    itemsById->Clear();
    // The primary's categories are entered first and Add keeps the first item, so for a duplicate
    // ID the primary's item is the one that plays.
    for (AudioController* controller : WithSecondaries(this))
        IndexCategories(controller);
    itemsIndexed = true;
}

void AudioController::IndexCategories(AudioController* owner)
{
    for (int32_t c = 0; c < Length(owner->categories); ++c)
    {
        SoundCategory* category = At(owner->categories, c);
        if (category == nullptr)
            continue;
        // Records which controller the category came from. PlayVariant and ItemRange use this to
        // take templates and settings from the right controller, which may be a secondary.
        category->controller = owner;
        for (int32_t i = 0; i < Length(category->items); ++i)
        {
            SoundItem* item = At(category->items, i);
            if (item == nullptr)
                continue;
            // AddItem does not set this link, so an item added at run time gets it here, at the
            // first lookup that follows. DeleteItem relies on it to find the array that holds the
            // item.
            item->category = category;
            item->NormaliseVariants();
            if (!itemsById->Add(View(item->id), item))
                LogWarning("Audio ID \"" + Utf8(item->id) + "\" is used by more than one item: the first one plays");
        }
        // Runs on each rebuild, not once, so a faulty category template is reported again after
        // later edits. The pool setting consulted is that of the controller building the index.
        if (Alive(category->objectTemplate))
            ValidateTemplate(category->objectTemplate);
    }
}

// ---- The play pipeline ----

AudioObject* AudioController::PlayItem(ScriptString* audioId, OE::Transform* parent, bool oneShot, AudioObject* target,
                                       float volume, OE::Vector3 position, float delay, float startTime,
                                       double dspTime)
{
    return RunPipeline(audioId, parent, oneShot, target, volume, position, delay, startTime, dspTime, false);
}

AudioObject* AudioController::PlayMusicItem(ScriptString* audioId, OE::Transform* parent, bool oneShot,
                                            AudioObject* target, float volume, OE::Vector3 position, float delay,
                                            float startTime, double dspTime)
{
    return RunPipeline(audioId, parent, oneShot, target, volume, position, delay, startTime, dspTime, true);
}

AudioObject* AudioController::RunPipeline(ScriptString* audioId, OE::Transform* parent, bool oneShot,
                                          AudioObject* target, float volume, OE::Vector3 position, float delay,
                                          float startTime, double dspTime, bool asMusic)
{
    if (playbackBlocked)
        return nullptr;
    SoundItem* item = LookUpItem(audioId);
    if (item == nullptr)
    {
        WarnUnknownId(audioId);
        return nullptr;
    }
    // Items whose variants refer to other items are played inside this
    // call: one that comes back to an item being played would never end.
    static std::vector<SoundItem*> playing;
    // Holds the items of the nested calls now in progress. If item A refers to B and B refers back
    // to A, the second A is found here and refused, which ends the recursion.
    if (std::find(playing.begin(), playing.end(), item) != playing.end())
    {
        LogWarning("The sound item \"" + Utf8(item->id) + "\" refers back to itself through its variants");
        return nullptr;
    }
    // The destructor below takes the item off again on each way out, including early returns and
    // script exceptions. An entry left behind would have the item refused as self-referring from
    // then on.
    playing.push_back(item);
    struct Leave {
        std::vector<SoundItem*>& items;
        ~Leave() { items.pop_back(); }
    } leave{playing};
    // An object played again as a target (a sequence's next variant, an item
    // switch) is neither refused as a repeat nor counted against the limit.
    if (target == nullptr)
    {
        // Scheduled plays skip this test, and a last play time of 0 reads as not yet played. With
        // an interval of 0.1 and a last play at 5.0, a play at 5.05 is refused and one at 5.2 goes
        // ahead.
        if (dspTime == 0.0 && item->lastPlayTime > 0.0 && s_RealTime < item->lastPlayTime + item->minReplayInterval)
            return nullptr;
        // A limit of 0 or less means no limit.
        if (item->maxConcurrent > 0)
            LimitInstances(item);
    }
    // Stamped before a variant is chosen, so a play that comes to nothing further down still
    // starts the replay interval.
    item->lastPlayTime = s_RealTime;
    // A target hands over its own last variant index, so an object stepping through a sequence
    // goes by its own place and not by what other copies of the item have played since.
    Array<SoundVariant*>* chosen = item->ChooseVariants(target == nullptr ? nullptr : &target->lastVariantIndex);
    if (chosen == nullptr)
        return nullptr;
    AudioObject* last = nullptr;
    for (int32_t i = 0; i < chosen->Count(); ++i)
    {
        AudioObject* object = PlayVariant(At(chosen, i), item, parent, oneShot, target, volume, position, delay,
                                          startTime, dspTime, asMusic);
        // One play may start several variants. Those that start nothing are skipped, and the
        // caller gets just the last object started; the others play on without being returned.
        if (object == nullptr)
            continue;
        // An object that came through a variant referring to another item was given that item's ID
        // in the nested call. This replaces it with the outer ID, so stopping and counting go by
        // the ID that was asked for.
        object->soundId = item->id;
        if (item->overrideDistances)
        {
            // Read before the loop below sets the item's distances, since afterwards the source's
            // own values could no longer be read back.
            object->savedMinDistance = object->primarySource->get_minDistance();
            object->savedMaxDistance = object->primarySource->get_maxDistance();
            for (OE::AudioSource* source : {object->primarySource, object->secondarySource})
                if (Alive(source))
                {
                    source->set_minDistance(item->distanceMin);
                    source->set_maxDistance(item->distanceMax);
                }
        }
        last = object;
    }
    return last;
}

void AudioController::LimitInstances(SoundItem* item)
{
    std::vector<AudioObject*> playing = Select(false, [&](AudioObject* object) {
        return !object->paused && HasId(object, item->id);
    });
    const size_t count = playing.size();
    // The caller comes here only for a limit above 0, so the cast to an unsigned size keeps its
    // value.
    if (count < static_cast<size_t>(item->maxConcurrent))
        return;
    // With a limit of 3, two copies change nothing. At exactly three, the oldest copy not already
    // fading gets the short fade. Fading copies still count while they play, so at four or more
    // the oldest is stopped at once, fading or not.
    const bool atLimit = count == static_cast<size_t>(item->maxConcurrent);
    AudioObject* victim = nullptr;
    for (AudioObject* object : playing)
    {
        if (atLimit && object->get_isFadingOut())
            continue;
        if (victim == nullptr || object->playStartRealTime < victim->playStartRealTime)
            victim = object;
    }
    // No victim is left when all copies at the limit are already fading out; then nothing more
    // needs stopping.
    if (victim != nullptr)
        victim->Stop(atLimit ? kLimitFadeOut : 0.0f);
}

AudioObject* AudioController::PlayVariant(SoundVariant* variant, SoundItem* item, OE::Transform* parent, bool oneShot,
                                          AudioObject* target, float volume, OE::Vector3 position, float delay,
                                          float startTime, double dspTime, bool asMusic)
{
    if (variant->kind == 1)
    {
        // The other item plays with the volume, position and delay of this call. The volume, pitch
        // and delays of the referring item and variant are not applied to it.
        if (variant->itemReference != nullptr && variant->itemReference->Length() > 0)
            return RunPipeline(variant->itemReference, parent, oneShot, target, volume, position, delay, startTime,
                               dspTime, false);
        LogWarning("The sound item \"" + Utf8(item->id) + "\" has a variant that refers to no item");
        return nullptr;
    }
    // Kinds other than 0 and 1 play nothing, and neither does a variant whose clip is missing or
    // destroyed.
    if (variant->kind != 0 || !Alive(variant->clip))
        return nullptr;

    // The category volume is left out here and handed to the object through its category. For a
    // variant at 0.8, an item at 0.5 and a call at 1 the base is 0.4, and a jitter of 0.1 then
    // gives 0.3 to 0.5.
    float base = variant->volume * item->volume * volume;
    if (variant->volumeJitter != 0.0f)
        base = std::clamp(base + OE::Random::Range(-variant->volumeJitter, variant->volumeJitter), 0.0f, 1.0f);
    SoundCategory* category = item->category;
    // The owner is the controller the item's category came from, perhaps a secondary. Its silence,
    // pooling and template settings apply, while the master volume tested below is that of the
    // controller running the pipeline.
    AudioController* owner = category != nullptr && Alive(category->controller) ? category->controller : this;
    const float categoryVolume = category != nullptr ? category->GetTotalVolume() : 1.0f;
    // this-> is needed because the parameter named volume hides the controller's own. A play that
    // would be silent is dropped before any object is made.
    if (!owner->allowSilentPlay && (base * categoryVolume <= 0.0f || this->volume <= 0.0f))
        return nullptr;
    // The most specific template wins: the category's own, then the owner's, then the one on this
    // controller.
    OE::GameObject* prefab = category != nullptr && Alive(category->objectTemplate) ? category->objectTemplate
                             : Alive(owner->objectTemplate)                         ? owner->objectTemplate
                                                                                    : objectTemplate;
    if (!Alive(prefab))
        return nullptr;

    if (oneShot)
    {
        // A one-shot sounds through the template's own source and makes no audio object. The gain
        // is therefore worked out here, later volume changes do not reach it through an object,
        // and the call returns null even when the sound plays.
        if (auto* source = prefab->GetComponent<OE::AudioSource>(); source != nullptr)
            source->PlayOneShot(variant->clip, Gain(base * categoryVolume));
        return nullptr;
    }

    AudioObject* object = target;
    if (object == nullptr)
    {
        const OE::Quaternion identity = OE::Quaternion::get_identityRotation();
        OE::GameObject* instance = nullptr;
        // Only items bound to a level may come from the pool. One meant to outlive the level gets
        // an instance of its own, which is marked to be kept across loads.
        if (item->levelBound)
            instance = owner->usePool ? PoolController::Instantiate(prefab, position, identity)
                                      : PoolController::InstantiateWithoutPool(prefab, position, identity);
        else
        {
            instance = PoolController::InstantiateWithoutPool(prefab, position, identity);
            OE::Object::DontDestroyOnLoad(instance);
        }
        if (!Alive(instance))
            return nullptr;
        if (parent != nullptr)
            instance->get_transform()->set_parent(parent);
        object = instance->GetComponent<AudioObject>();
        // The fresh instance is destroyed again, or each failed play would leave an extra object
        // in the scene.
        if (object == nullptr)
        {
            LogError("The audio object template " + Utf8(prefab->get_name()) + " has no AudioObject");
            OE::Object::Destroy(instance);
            return nullptr;
        }
    }

    object->variant = variant;
    // A new object starts from the variant just chosen for the item. A target keeps its own index,
    // since copying the item's would throw away the object's place in its sequence.
    if (target == nullptr)
        object->lastVariantIndex = item->lastVariantIndex;
    OE::AudioSource* source = object->primarySource;
    // Set before the start position is worked out, because a random start asks the object for its
    // clip length.
    source->set_clip(variant->clip);
    NameAfterClip(object, variant->clip);
    source->set_pitch(PitchFactor(variant->pitchSemitones));
    source->set_pan(variant->pan);

    float start = startTime;
    if (variant->randomStart)
        start = OE::Random::Range(0.0f, object->get_clipLength());
    object->set_clipTime(start);
    // Clearing bit 1 before the comparison makes loop modes 1 and 3 loop the source, while 0 and 2
    // do not.
    source->set_loop((item->loopMode & ~2) == 1);

    // These fields are filled before ApplyPrimaryVolume, which takes no arguments and has to go by
    // what the object holds. On a pooled object they could otherwise be left from an earlier
    // sound.
    object->itemVolume = base;
    object->callVolume = volume;
    object->soundCategory = category;
    object->playsAsMusic = asMusic;
    object->ApplyPrimaryVolume();

    // Multiplies the pitch set above instead of replacing it. A jitter of 2 semitones gives a
    // factor between about 0.89 and 1.12.
    if (variant->pitchJitterSemitones != 0.0f)
        source->set_pitch(source->get_pitch() * PitchFactor(OE::Random::Range(-variant->pitchJitterSemitones,
                                                                               variant->pitchJitterSemitones)));
    float wait = delay;
    if (variant->delayJitter > 0.0f)
        wait += OE::Random::Range(0.0f, variant->delayJitter);
    // The delays add up: 0.5 from the call, 0.2 from the variant and 0.1 from the item make 0.8
    // seconds, plus any random part.
    wait += variant->delay + item->delay;
    // Scheduled plays add the wait to an absolute time, so 100.0 with a wait of 0.3 starts at
    // 100.3. Otherwise the wait counts from now.
    if (dspTime > 0.0)
        object->PlayScheduled(dspTime + wait);
    else
        object->Play(wait);
    if (variant->fadeIn > 0.0f)
        object->FadeIn(variant->fadeIn);
    return object;
}

// ---- Playing: the static forms ----

AudioObject* AudioController::Play(ScriptString* audioId) { return Play(audioId, 1.0f, 0.0f, 0.0f); }

AudioObject* AudioController::Play(ScriptString* audioId, float volume, float delay, float startTime)
{
    // The result type is spelled out because nullptr alone would make the fallback a
    // std::nullptr_t.
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return nullptr;
        OE::AudioListener* listener = FindListener();
        // Without a position from the caller the sound is placed by the listener, so with no
        // listener there is nowhere to play it.
        if (listener == nullptr)
        {
            LogWarning("No audio listener in the scene: \"" + Utf8(audioId) + "\" is not played");
            return nullptr;
        }
        return primary->PlayItem(audioId, nullptr, false, nullptr, volume, InFrontOf(listener), delay, startTime,
                                 0.0);
    });
}

AudioObject* AudioController::Play(ScriptString* audioId, OE::Transform* parent)
{
    return Play(audioId, parent, 1.0f, 0.0f, 0.0f);
}

AudioObject* AudioController::Play(ScriptString* audioId, OE::Transform* parent, float volume, float delay,
                                   float startTime)
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        // A null or destroyed parent puts the sound at the origin, and the overload called next
        // then leaves it without a parent.
        const OE::Vector3 position = Alive(parent) ? parent->get_position() : OE::Vector3{};
        return Play(audioId, position, parent, volume, delay, startTime);
    });
}

AudioObject* AudioController::Play(ScriptString* audioId, OE::Vector3 position, OE::Transform* parent)
{
    return Play(audioId, position, parent, 1.0f, 0.0f, 0.0f);
}

AudioObject* AudioController::Play(ScriptString* audioId, OE::Vector3 position, OE::Transform* parent, float volume,
                                   float delay, float startTime)
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        return primary == nullptr ? nullptr
                                  : primary->PlayItem(audioId, Alive(parent) ? parent : nullptr, false, nullptr,
                                                      volume, position, delay, startTime, 0.0);
    });
}

AudioObject* AudioController::PlayScheduled(ScriptString* audioId, double dspTime, OE::Vector3 position,
                                            OE::Transform* parent, float volume, float startTime)
{
    // A dspTime of 0 counts as unscheduled further down: the replay interval applies, and the
    // sound starts at once apart from the item's and variant's own delays.
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        return primary == nullptr ? nullptr
                                  : primary->PlayItem(audioId, Alive(parent) ? parent : nullptr, false, nullptr,
                                                      volume, position, 0.0f, startTime, dspTime);
    });
}

AudioObject* AudioController::PlayWhenFinished(ScriptString* audioId, AudioObject* playing, double extraDelay,
                                               float volume, float startTime)
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return nullptr;
        if (!Alive(playing))
        {
            LogWarning("PlayWhenFinished of \"" + Utf8(audioId) + "\" names no audio object");
            return nullptr;
        }
        // With the audio clock at 50, a clip of 10 seconds at 7 and an extra delay of 0.5, the new
        // sound starts at 53.5. If the object is not playing, just the extra delay is added to the
        // present time.
        double start = OE::AudioSettings::get_dspTime();
        if (playing->IsPlaying())
            start += playing->get_clipLength() - playing->get_clipTime();
        start += extraDelay;
        // The new sound takes over the place and parent of the one it follows.
        OE::Transform* transform = playing->get_transform();
        return primary->PlayItem(audioId, transform->get_parent(), false, nullptr, volume, transform->get_position(),
                                 0.0f, startTime, start);
    });
}

// ---- Stopping, pausing, queries ----

bool AudioController::Stop(ScriptString* audioId) { return Stop(audioId, -1.0f); }

bool AudioController::Stop(ScriptString* audioId, float fadeOut)
{
    return Guarded(false, [&] {
        AudioController* primary = get_Instance();
        if (primary == nullptr)
            return false;
        // An unknown ID gets a warning, while a known one with nothing playing returns false
        // quietly.
        if (primary->LookUpItem(audioId) == nullptr)
        {
            WarnUnknownId(audioId);
            return false;
        }
        const float fade = fadeOut < 0.0f ? -1.0f : fadeOut;
        bool found = false;
        for (AudioObject* object : Select(false, [&](AudioObject* o) { return !o->paused && HasId(o, audioId); }))
        {
            object->Stop(fade);
            found = true;
        }
        return found;
    });
}

void AudioController::StopAll() { StopAll(-1.0f); }

void AudioController::StopAll(float fadeOut)
{
    Guarded([&] {
        if (Primary() == nullptr)
            return;
        // Music goes through StopMusic so that currentMusic is let go as well; the loop below
        // would stop the sound but leave that reference set.
        StopMusic(fadeOut);
        for (AudioObject* object : Select(false, [](AudioObject*) { return true; }))
            object->Stop(fadeOut);
    });
}

void AudioController::PauseAll(float fadeOut)
{
    Guarded([&] {
        if (Primary() == nullptr)
            return;
        // PauseMusic acts on the current music even when it does not count as playing at this
        // moment, which the selection below requires.
        PauseMusic(fadeOut);
        for (AudioObject* object : Select(false, [](AudioObject*) { return true; }))
            object->Pause(fadeOut);
    });
}

namespace {

// The current music when its category has that name; null otherwise.
AudioObject* MusicOfCategory(ScriptString* categoryName)
{
    // Compares the name of the music's own category only; the categories above it are not looked
    // at here.
    AudioObject* music = AudioController::currentMusic.Get();
    return music != nullptr && music->soundCategory != nullptr && SameName(music->soundCategory->name, categoryName)
               ? music
               : nullptr;
}

std::vector<AudioObject*> InCategory(ScriptString* categoryName, bool includePaused)
{
    return Select(includePaused, [&](AudioObject* o) { return o->IsInCategory(categoryName); });
}

// Resumes the objects given, but the current music while music is off.
void ResumeObjects(AudioController* primary, const std::vector<AudioObject*>& objects, float fadeIn)
{
    AudioObject* music = AudioController::currentMusic.Get();
    for (AudioObject* object : objects)
        if (object != music || primary->musicOn)
            object->Resume(fadeIn);
}

}  // namespace

void AudioController::ResumeAll(float fadeIn)
{
    Guarded([&] {
        if (AudioController* primary = Primary())
        {
            ResumeMusic(fadeIn);
            // The list is made after ResumeMusic has acted, so it sees the paused flags as that
            // call left them. ResumeObjects then leaves the current music alone while music is
            // off.
            ResumeObjects(primary, Select(true, [](AudioObject* o) { return o->paused; }), fadeIn);
        }
    });
}

void AudioController::PauseCategory(ScriptString* categoryName, float fadeOut)
{
    Guarded([&] {
        if (Primary() == nullptr)
            return;
        if (MusicOfCategory(categoryName) != nullptr)
            PauseMusic(fadeOut);
        for (AudioObject* object : InCategory(categoryName, false))
            object->Pause(fadeOut);
    });
}

void AudioController::ResumeCategory(ScriptString* categoryName, float fadeIn)
{
    Guarded([&] {
        if (AudioController* primary = Primary())
        {
            if (MusicOfCategory(categoryName) != nullptr)
                ResumeMusic(fadeIn);
            ResumeObjects(primary, InCategory(categoryName, true), fadeIn);
        }
    });
}

void AudioController::StopCategory(ScriptString* categoryName, float fadeOut)
{
    Guarded([&] {
        if (Primary() == nullptr)
            return;
        // As in StopAll, music of this category is stopped through StopMusic so that currentMusic
        // is let go too.
        if (MusicOfCategory(categoryName) != nullptr)
            StopMusic(fadeOut);
        for (AudioObject* object : InCategory(categoryName, false))
            object->Stop(fadeOut);
    });
}

bool AudioController::IsPlaying(ScriptString* audioId)
{
    // Walks the shared list without copying it, which is fine as long as nothing in the loop
    // starts or stops a sound. It needs no controller either.
    for (AudioObject* object : LiveObjects())
        if (HasId(object, audioId) && object->IsPlaying())
            return true;
    return false;
}

Array<AudioObject*>* AudioController::ListActiveObjects(bool includePaused)
{
    return ToArray(Select(includePaused, [](AudioObject*) { return true; }));
}

Array<AudioObject*>* AudioController::ListActiveObjects(ScriptString* audioId, bool includePaused)
{
    return ToArray(Select(includePaused, [&](AudioObject* o) { return HasId(o, audioId); }));
}

Array<AudioObject*>* AudioController::ListActiveObjectsInCategory(ScriptString* categoryName, bool includePaused)
{
    return ToArray(InCategory(categoryName, includePaused));
}

int32_t AudioController::CountActiveObjects(ScriptString* audioId, bool includePaused)
{
    return static_cast<int32_t>(Select(includePaused, [&](AudioObject* o) { return HasId(o, audioId); }).size());
}

// ---- Volumes and mute ----

void AudioController::ApplyVolumesToAll()
{
    // Objects that play nothing for the controller (a template in the scene,
    // a parked or finished object) may have no controller to ask.
    for (AudioObject* object : std::vector<AudioObject*>(LiveObjects()))
        if (!object->inactive)
            object->ApplyVolume();
}

void AudioController::ApplyCategoryVolume(SoundCategory* category)
{
    // Goes over all live objects and not just those a particular controller started, so a category
    // of a secondary controller is served as well.
    for (AudioObject* object : Select(false, [&](AudioObject* o) {
             return o->soundCategory != nullptr && o->soundCategory->IsSelfOrAncestor(category);
         }))
        object->ApplyVolume();
}

void AudioController::set_volume(float value)
{
    // Applying volumes visits each live object, so setting the value already in place is skipped.
    if (value == volume)
        return;
    volume = value;
    ApplyVolumesToAll();
}

void AudioController::set_effectsMuted(bool value)
{
    effectsMuted = value;
    ApplyVolumesToAll();
}

void AudioController::SetEffectsMuted(bool muted)
{
    if (AudioController* primary = Primary())
        primary->set_effectsMuted(muted);
}

bool AudioController::AreEffectsMuted()
{
    AudioController* primary = Primary();
    return primary != nullptr && primary->effectsMuted;
}

OE::AudioListener* AudioController::FindListener()
{
    AudioController* primary = get_Instance();
    // Both the listener and its game object must still be alive, or the scene is searched again.
    // The search replaces the cached listener even when it finds none.
    if (primary != nullptr && Alive(primary->cachedListener) && Alive(primary->cachedListener->get_gameObject()))
        return primary->cachedListener;
    OE::AudioListener* found = OE::Object::FindFirstObjectOfType<OE::AudioListener>();
    if (!Alive(found))
        found = nullptr;
    // With no primary there is nowhere to keep the result, so each such call searches afresh.
    if (primary != nullptr)
        primary->cachedListener = found;
    return found;
}

namespace {

SoundCategory* FirstCategoryNamed(AudioController* controller, ScriptString* name)
{
    for (int32_t i = 0; i < Length(controller->categories); ++i)
    {
        SoundCategory* category = At(controller->categories, i);
        if (category != nullptr && SameName(category->name, name))
            return category;
    }
    return nullptr;
}

}  // namespace

SoundCategory* AudioController::FindCategory(ScriptString* name)
{
    AudioController* primary = get_Instance();
    // Returns null without a warning; callers that want one, such as GetCategoryVolume, give it
    // themselves.
    if (primary == nullptr)
        return nullptr;
    for (AudioController* controller : WithSecondaries(primary))
        if (SoundCategory* category = FirstCategoryNamed(controller, name))
            return category;
    return nullptr;
}

void AudioController::SetCategoryVolume(ScriptString* name, float volume)
{
    Guarded([&] {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return;
        bool found = false;
        auto setIn = [&](AudioController* controller) {
            if (SoundCategory* category = FirstCategoryNamed(controller, name))
            {
                category->volume = volume;
                primary->ApplyCategoryVolume(category);
                found = true;
            }
        };
        // Each controller may have a category of this name, and the first one in each is set.
        // GetCategoryVolume reads just the first match, which agrees with the others after a call
        // here.
        for (AudioController* controller : WithSecondaries(primary))
            setIn(controller);
        if (!found)
            WarnUnknownCategory(name);
    });
}

float AudioController::GetCategoryVolume(ScriptString* name)
{
    SoundCategory* category = FindCategory(name);
    if (category == nullptr)
    {
        WarnUnknownCategory(name);
        // Unknown names read as 0, the same value as a category turned all the way down; the
        // warning tells them apart.
        return 0.0f;
    }
    return category->volume;
}

void AudioController::SetMasterVolume(float volume)
{
    Guarded([&] {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return;
        // Each controller keeps its own volume, so all of them are set, while GetMasterVolume
        // reads the primary's alone. A secondary that registers later keeps the value it came
        // with.
        for (AudioController* controller : WithSecondaries(primary))
            controller->set_volume(volume);
    });
}

float AudioController::GetMasterVolume()
{
    AudioController* primary = Primary();
    return primary == nullptr ? 0.0f : primary->volume;
}

// ---- Editing ----

namespace {

template <class T>
Array<T*>* Appended(Array<T*>* array, T* element)
{
    // Script arrays have a fixed length, so appending copies into a new one and leaves the old one
    // unchanged. A null array counts as empty and gives an array of one.
    const int32_t count = Length(array);
    auto* grown = Array<T*>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[static_cast<uintptr_t>(i)] = At(array, i);
    (*grown)[static_cast<uintptr_t>(count)] = element;
    return grown;
}

template <class T>
Array<T*>* WithoutIndex(Array<T*>* array, int32_t removed)
{
    // The removed index must lie within the array, or the new one would be a slot too short.
    // Removing 1 from a, b, c copies a to slot 0 and c to slot 1, since j moves on for kept
    // elements only.
    const int32_t count = Length(array);
    auto* shrunk = Array<T*>::New(count - 1);
    for (int32_t i = 0, j = 0; i < count; ++i)
        if (i != removed)
            (*shrunk)[static_cast<uintptr_t>(j++)] = At(array, i);
    return shrunk;
}

}  // namespace

SoundCategory* AudioController::CreateCategory(ScriptString* name)
{
    AudioController* primary = Primary();
    if (primary == nullptr)
        return nullptr;
    // Names are not checked for duplicates. A second category of the same name can be created, but
    // searches by name stop at the first.
    SoundCategory* category = SoundCategory::New(primary);
    category->name = name;
    primary->categories = Appended(primary->categories, category);
    primary->itemsIndexed = false;
    return category;
}

void AudioController::DeleteCategory(ScriptString* name)
{
    AudioController* primary = Primary();
    if (primary == nullptr)
        return;
    // Searches the primary's own categories only, and removes the first match. A category of the
    // same name on a secondary stays.
    for (int32_t i = 0; i < Length(primary->categories); ++i)
        if (SoundCategory* category = At(primary->categories, i); category != nullptr && SameName(category->name, name))
        {
            primary->categories = WithoutIndex(primary->categories, i);
            // The index still points at the items of the category just removed, which may no
            // longer be held by anything. Marking it stale has it rebuilt before the next lookup
            // can return one of them.
            primary->itemsIndexed = false;
            return;
        }
    LogError("Audio category not found: " + Utf8(name));
}

void AudioController::AddItem(SoundCategory* category, SoundItem* item)
{
    if (category == nullptr || item == nullptr)
    {
        LogWarning("AddItem needs a category and an item");
        return;
    }
    // The ID is not checked here. If another item already has it, the next rebuild logs a warning
    // and keeps whichever comes first.
    category->items = Appended(category->items, item);
    // Without a controller the item is still added, since the category holds it; an index built
    // later picks it up.
    if (AudioController* primary = get_Instance())
        primary->itemsIndexed = false;
}

SoundItem* AudioController::AddItem(SoundCategory* category, OE::AudioClip* clip, ScriptString* audioId)
{
    if (category == nullptr)
    {
        LogWarning("AddItem of \"" + Utf8(audioId) + "\" needs a category");
        return nullptr;
    }
    SoundItem* item = SoundItem::New();
    item->id = audioId;
    SoundVariant* variant = SoundVariant::New();
    variant->clip = clip;
    // The element type is named because nullptr gives the template nothing to deduce it from. The
    // result is an array holding this one variant.
    item->variants = Appended<SoundVariant>(nullptr, variant);
    AddItem(category, item);
    return item;
}

bool AudioController::DeleteItem(ScriptString* audioId)
{
    AudioController* primary = Primary();
    if (primary == nullptr)
        return false;
    // The lookup rebuilds a stale index first, so the item's category link is up to date when it
    // is followed below.
    SoundItem* item = primary->LookUpItem(audioId);
    if (item == nullptr || item->category == nullptr)
        return false;
    SoundCategory* category = item->category;
    for (int32_t i = 0; i < Length(category->items); ++i)
        if (At(category->items, i) == item)
        {
            category->items = WithoutIndex(category->items, i);
            // Removing one item needs no full rebuild. The entry must still go, or the index would
            // point at an item that its category no longer holds.
            if (primary->itemsIndexed)
                primary->itemsById->Erase(View(audioId));
            return true;
        }
    return false;
}

bool AudioController::HasItem(ScriptString* audioId) { return FindItem(audioId) != nullptr; }

SoundItem* AudioController::FindItem(ScriptString* audioId)
{
    AudioController* primary = get_Instance();
    return primary == nullptr ? nullptr : primary->LookUpItem(audioId);
}

void AudioController::DetachSounds(OE::GameObject* owner)
{
    if (!Alive(owner))
        return;
    Array<AudioObject*>* objects = owner->GetComponentsInSubtree<AudioObject>(true);
    // Clearing the parent takes each sound out from under the owner, so it no longer moves along
    // with it.
    for (int32_t i = 0; i < Length(objects); ++i)
        if (AudioObject* object = At(objects, i); Alive(object))
            object->get_transform()->set_parent(nullptr);
}

float AudioController::ItemRange(ScriptString* audioId)
{
    SoundItem* item = FindItem(audioId);
    if (item == nullptr)
    {
        WarnUnknownId(audioId);
        return 0.0f;
    }
    // The range comes from the first source that has one: the item's own override, then the
    // category's template, then the template of the category's controller. With no usable template
    // the answer is 0.
    if (item->overrideDistances)
        return item->distanceMax;
    SoundCategory* category = item->category;
    OE::GameObject* prefab = category == nullptr ? nullptr : category->objectTemplate;
    if (!Alive(prefab) && category != nullptr && Alive(category->controller))
        prefab = category->controller->objectTemplate;
    auto* source = Alive(prefab) ? prefab->GetComponent<OE::AudioSource>() : nullptr;
    return source == nullptr ? 0.0f : source->get_maxDistance();
}

void AudioController::ReleaseClips()
{
    // Goes through this controller's own categories only; the clips of secondaries are not
    // released by the primary.
    for (int32_t c = 0; c < Length(categories); ++c)
        if (SoundCategory* category = At(categories, c); category != nullptr)
            category->UnloadClips();
}

// ---- Music ----

float AudioController::get_musicFadeInTime() const { return separateMusicFades ? musicFadeInTime : musicFadeTime; }
float AudioController::get_musicFadeOutTime() const { return separateMusicFades ? musicFadeOutTime : musicFadeTime; }

AudioObject* AudioController::StartMusicAt(ScriptString* audioId, OE::Vector3 position, OE::Transform* parent,
                                           float volume, float delay, float startTime)
{
    // Refused before the old music is touched, so currentMusic stays as it was.
    if (!musicOn)
        return nullptr;
    bool crossfade = false;
    // Only music that is still playing is faded out and makes this a crossfade. Music started into
    // silence gets no fade-in from here.
    if (AudioObject* old = currentMusic.Get(); old != nullptr && old->IsPlaying())
    {
        old->Stop(get_musicFadeOutTime(), 0.0f);
        crossfade = true;
    }
    AudioObject* music = RunPipeline(audioId, parent, false, nullptr, volume, position, delay, startTime, 0.0, true);
    // Set even when nothing was started: a failed start leaves no current music, not a reference
    // to the old one that is fading out.
    currentMusic.Set(music, true);
    if (music != nullptr && crossfade && get_musicFadeInTime() > 0.0f)
        music->FadeIn(get_musicFadeInTime());
    return currentMusic.Get();
}

AudioObject* AudioController::StartMusic(ScriptString* audioId) { return StartMusic(audioId, 1.0f, 0.0f, 0.0f); }

AudioObject* AudioController::StartMusic(ScriptString* audioId, float volume)
{
    return StartMusic(audioId, volume, 0.0f, 0.0f);
}

AudioObject* AudioController::StartMusic(ScriptString* audioId, float volume, float delay, float startTime)
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return nullptr;
        // Starting music by hand ends the playlist. Playlist tracks go straight to StartMusicAt,
        // which leaves the flag alone.
        playlistActive = false;
        OE::AudioListener* listener = FindListener();
        if (listener == nullptr)
        {
            LogWarning("No audio listener in the scene: the music \"" + Utf8(audioId) + "\" is not played");
            return nullptr;
        }
        return primary->StartMusicAt(audioId, InFrontOf(listener), nullptr, volume, delay, startTime);
    });
}

AudioObject* AudioController::StartMusic(ScriptString* audioId, OE::Vector3 position, OE::Transform* parent,
                                         float volume, float delay, float startTime)
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return nullptr;
        playlistActive = false;
        return primary->StartMusicAt(audioId, position, Alive(parent) ? parent : nullptr, volume, delay, startTime);
    });
}

AudioObject* AudioController::StartMusic(ScriptString* audioId, OE::Transform* parent, float volume, float delay,
                                         float startTime)
{
    const OE::Vector3 position = Alive(parent) ? parent->get_position() : OE::Vector3{};
    return StartMusic(audioId, position, parent, volume, delay, startTime);
}

bool AudioController::StopMusic() { return StopMusic(0.0f); }

bool AudioController::StopMusic(float fadeOut)
{
    return Guarded(false, [&] {
        AudioObject* music = currentMusic.Get();
        if (music == nullptr)
            return false;
        music->Stop(fadeOut, 0.0f);
        // Once the reference is gone, a later NotifyTrackEnd for this object no longer matches the
        // current music, so the playlist does not start another track over the silence.
        currentMusic.Reset();
        return true;
    });
}

bool AudioController::PauseMusic(float fadeOut)
{
    return Guarded(false, [&] {
        AudioObject* music = currentMusic.Get();
        if (music == nullptr)
            return false;
        music->Pause(fadeOut);
        return true;
    });
}

bool AudioController::IsMusicPaused()
{
    AudioObject* music = currentMusic.Get();
    return music != nullptr && music->paused;
}

bool AudioController::ResumeMusic(float fadeIn)
{
    return Guarded(false, [&] {
        AudioController* primary = get_Instance();
        AudioObject* music = currentMusic.Get();
        // Music stays paused while it is switched off, and music that is not paused is left alone;
        // both return false.
        if (primary == nullptr || !primary->musicOn || music == nullptr || !music->paused)
            return false;
        music->Resume(fadeIn);
        return true;
    });
}

void AudioController::set_musicOn(bool value)
{
    if (value == musicOn)
        return;
    musicOn = value;
    AudioObject* music = currentMusic.Get();
    if (music == nullptr)
        return;
    // Switching music off pauses it instead of stopping it, so currentMusic is kept and switching
    // it on again has something to play.
    if (value && music->paused)
        music->Play(0.0f);
    else if (!value && !music->paused)
        music->Pause();
}

void AudioController::SetMusicOn(bool on)
{
    Guarded([&] {
        if (AudioController* primary = Primary())
            primary->set_musicOn(on);
    });
}

bool AudioController::IsMusicOn()
{
    AudioController* primary = Primary();
    return primary != nullptr && primary->musicOn;
}

AudioObject* AudioController::CurrentMusic() { return currentMusic.Get(); }

// ---- Playlist ----

int32_t AudioController::AppendToPlaylist(ScriptString* audioId)
{
    AudioController* primary = Primary();
    if (primary == nullptr)
        return 0;
    // The playlist is replaced by a longer copy, so an array read from the field earlier does not
    // change. History indices stay valid because the new track goes to the end.
    primary->playlist = Appended(primary->playlist, audioId);
    return primary->playlist->Count();
}

Array<ScriptString*>* AudioController::CopyPlaylist()
{
    AudioController* primary = Primary();
    Array<ScriptString*>* source = primary == nullptr ? nullptr : primary->playlist;
    // The caller gets a copy it may edit without changing the playlist, and an empty array instead
    // of null when there is no controller or no playlist.
    auto* copy = Array<ScriptString*>::New(Length(source));
    for (int32_t i = 0; i < Length(source); ++i)
        (*copy)[static_cast<uintptr_t>(i)] = At(source, i);
    return copy;
}

void AudioController::ReplacePlaylist(Array<ScriptString*>* audioIds)
{
    AudioController* primary = Primary();
    if (primary == nullptr)
        return;
    // Copied so that later edits to the caller's array do not reach the playlist; null gives an
    // empty one. The playing track and the history are left as they are, and PlayTrack deals with
    // indices the new playlist does not have.
    auto* copy = Array<ScriptString*>::New(Length(audioIds));
    for (int32_t i = 0; i < Length(audioIds); ++i)
        (*copy)[static_cast<uintptr_t>(i)] = At(audioIds, i);
    primary->playlist = copy;
}

void AudioController::ClearPlaylist()
{
    if (AudioController* primary = Primary())
        primary->playlist = nullptr;
}

AudioObject* AudioController::StartPlaylist()
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        if (primary == nullptr)
            return nullptr;
        if (trackHistory == nullptr)
            trackHistory = NewScriptObject<List<int32_t>>();
        // The list is emptied in place and keeps its storage. It holds plain integers, so no old
        // slots need clearing. With no history, a playlist in order starts again at track 0.
        trackHistory->_size = 0;
        ++trackHistory->_version;
        return primary->PlayNextTrack(0.0f);
    });
}

AudioObject* AudioController::NextTrack()
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        // Moves on only while a playlist is active; StartPlaylist is the call that begins one.
        return primary == nullptr || !playlistActive ? nullptr : primary->PlayNextTrack(0.0f);
    });
}

AudioObject* AudioController::PreviousTrack()
{
    return Guarded<AudioObject*>(nullptr, [&]() -> AudioObject* {
        AudioController* primary = Primary();
        return primary == nullptr || !playlistActive ? nullptr : primary->PlayPreviousTrack(0.0f);
    });
}

bool AudioController::IsPlaylistActive() { return playlistActive; }

AudioObject* AudioController::PlayNextTrack(float delay) { return PlayTrack(NextTrackIndex(), delay); }

AudioObject* AudioController::PlayPreviousTrack(float delay) { return PlayTrack(PreviousTrackIndex(), delay); }

AudioObject* AudioController::PlayTrack(int32_t index, float delay)
{
    // A negative index means that there is no track to play. The active flag is not cleared here;
    // NotifyTrackEnd does that when it gets null back.
    if (index < 0)
        return nullptr;
    // The history may hold indices of a longer playlist: such an index is no
    // track, and the playlist ends.
    if (index >= Length(playlist))
    {
        LogWarning("Playlist track " + std::to_string(index) + " is beyond the playlist's " +
             std::to_string(Length(playlist)) + " tracks: the playlist ends");
        playlistActive = false;
        return nullptr;
    }
    if (trackHistory == nullptr)
        trackHistory = NewScriptObject<List<int32_t>>();
    // Recorded before the track is started, so one that fails to play still counts as played and
    // the next call moves past it instead of trying it again.
    trackHistory->Add(index);
    playlistActive = true;
    OE::AudioListener* listener = FindListener();
    if (listener == nullptr)
    {
        LogWarning("No audio listener in the scene: the playlist track \"" + Utf8(At(playlist, index)) +
             "\" is not played");
        return nullptr;
    }
    AudioObject* track = StartMusicAt(At(playlist, index), InFrontOf(listener), nullptr, 1.0f, delay, 0.0f);
    if (track != nullptr)
    {
        track->playlistTrack = true;
        // A looping track would not come to its end, and the playlist would have nothing to move
        // on from. This overrides the item's loop mode for this play.
        track->primarySource->set_loop(false);
    }
    return track;
}

namespace {

void DropLast(System::Collections::Generic::List<int32_t>* history, int32_t count)
{
    // Stops at 0, so dropping two entries from a history of one simply empties it.
    history->_size = std::max(0, history->_size - count);
    ++history->_version;
}

}  // namespace

int32_t AudioController::NextTrackIndex()
{
    const int32_t length = Length(playlist);
    if (length == 0)
        return -1;
    if (length == 1)
        return 0;
    const int32_t played = trackHistory == nullptr ? 0 : trackHistory->get_Count();
    if (!playlistShuffles)
    {
        if (played == 0)
            return 0;
        // In order, the next track follows the last one in the history: with four tracks and a
        // history of 0, 1, 2 it is 3. After 3 it wraps to 0 when the playlist loops and ends
        // otherwise.
        const int32_t next = (*trackHistory)[played - 1] + 1;
        if (next < length)
            return next;
        return playlistLoops ? 0 : -1;
    }
    // The number of most recent plays that may not be picked again. Without looping that is all of
    // them, and the playlist ends once there have been as many plays as there are tracks.
    int32_t avoided = played;
    if (playlistLoops)
    {
        // Looping leaves a quarter of the tracks open, but at least 2 and at most 10. Twelve
        // tracks keep 9 back and leave 3 to draw from; a hundred keep back 90.
        const int32_t kept = length - std::clamp(length / 4, 2, 10);
        // Two tracks give 0 to keep back, raised to 1 so that the track just played is not drawn
        // again straight away.
        if (kept < avoided)
            avoided = std::max(kept, 1);
    }
    else if (avoided >= length)
        return -1;
    std::vector<int32_t> candidates;
    for (int32_t index = 0; index < length; ++index)
    {
        bool recent = false;
        // Looks at the newest entries only: with five played and three avoided, positions 2 to 4
        // of the history.
        for (int32_t h = played - avoided; h < played && !recent; ++h)
            recent = (*trackHistory)[h] == index;
        if (!recent)
            candidates.push_back(index);
    }
    if (candidates.empty())
        return -1;
    // The list's size is passed as the upper bound, so this relies on the integer form of Range
    // leaving that bound out.
    return candidates[static_cast<size_t>(OE::Random::Range(0, static_cast<int32_t>(candidates.size())))];
}

int32_t AudioController::PreviousTrackIndex()
{
    const int32_t length = Length(playlist);
    if (length == 0)
        return -1;
    if (length == 1)
        return 0;
    const int32_t played = trackHistory == nullptr ? 0 : trackHistory->get_Count();
    if (!playlistShuffles)
    {
        // With fewer than two plays there is nothing to step back to. A looping playlist goes
        // round to its last track, and the history is left as it is.
        if (played < 2)
            return playlistLoops ? length - 1 : -1;
        const int32_t last = (*trackHistory)[played - 1];
        // Both the current entry and the one before it go, because PlayTrack records the returned
        // index again. From 0, 1, 2 this leaves 0, returns 1, and the history ends up as 0, 1.
        DropLast(trackHistory, 2);
        if (last > 0)
            return last - 1;
        return playlistLoops ? length - 1 : -1;
    }
    if (played < 2)
        return -1;
    // In shuffle order the previous track can only come from the history: 4, 1, 6 gives 1, and
    // once PlayTrack has recorded it again the history reads 4, 1. It is read before the entries
    // are dropped.
    const int32_t previous = (*trackHistory)[played - 2];
    DropLast(trackHistory, 2);
    return previous;
}

void AudioController::NotifyTrackEnd(AudioObject* track)
{
    Guarded([&] {
        if (!Alive(track))
            return;
        // Cleared before the checks below, so the object does not stay marked as a playlist track
        // when the playlist is over or other music has taken its place.
        track->playlistTrack = false;
        // A track replaced by other music also reaches its end, but it is no longer the current
        // music. Moving on for it would cut off what has just been started.
        if (!playlistActive || track != currentMusic.Get())
            return;
        // Null covers the end of the list, a missing listener and a track that could not start.
        // Any of these ends the playlist here.
        if (PlayNextTrack(playlistGap) == nullptr)
            playlistActive = false;
    });
}

}  // namespace AudioToolkit

// itemsById is not among the fields listed, as it points at plain C++ memory and not at a script
// object; Finalize is what frees it.
ORVANE_SCRIPT_CLASS(
    AudioToolkit::AudioController, OrvaneEngine::ScriptBehaviour,
    FIELD(objectTemplate), FIELD(keepAcrossLevels), FIELD(releaseClipsOnDestroy), FIELD(usePool),
    FIELD(allowSilentPlay), FIELD(equalPowerFades), FIELD(musicFadeTime), FIELD(separateMusicFades),
    FIELD(musicFadeInTime), FIELD(musicFadeOutTime), FIELD(categories), FIELD(playlist), FIELD(playlistLoops),
    FIELD(playlistShuffles), FIELD(playlistCrossfades), FIELD(playlistGap), FIELD(cachedListener), FIELD(musicOn),
    FIELD(effectsMuted), FIELD(itemsIndexed), FIELD(isSecondary), FIELD(playbackBlocked), FIELD(volume),
    FIELD(secondaryControllers), STATIC_FIELD(trackHistory), STATIC_FIELD(playlistActive), METHOD(Awake),
    METHOD(Update), METHOD(OnDestroy));
