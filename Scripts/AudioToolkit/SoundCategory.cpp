/*
 * Resolves a category's parents by name and answers questions about the whole chain: its combined
 * volume, and whether a given category or name occurs in it. Those answers share WalkChain, which
 * climbs through GetParent and stops at a repeat. GetParent looks the name up among the
 * controller's categories and caches a hit, so the controller must be set before the first lookup.
 * A changed volume is stored first and then handed to a controller to apply.
 */
#include "Scripts/AudioToolkit/SoundCategory.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"

namespace AudioToolkit {

namespace {

// A null on either side never matches, not even another null, so a category with a null name is
// not found by name.
bool SameText(ScriptString* a, ScriptString* b) { return a != nullptr && b != nullptr && Utf8(a) == Utf8(b); }

// Walks from the category up its parents, calling visit on each until it
// answers true (then true). A parent already visited ends the walk with a
// warning: a cycle of parent names counts as a chain without parent there.
template <class Visit>
bool WalkChain(SoundCategory* start, Visit&& visit)
{
    SoundCategory* previous = nullptr;
    int32_t depth = 0;
    // Repeats are found by walking the chain again from the start (chains are
    // short), so that reading a volume allocates nothing.
    for (SoundCategory* category = start; category != nullptr; category = category->GetParent(), ++depth)
    {
        // With parents A, B, A the category at depth 2 equals the entry at step 0, so the walk
        // ends after visiting A and B once each. Nothing is compared at depth 0, so previous is
        // set whenever a repeat is found.
        SoundCategory* earlier = start;
        for (int32_t i = 0; i < depth; ++i, earlier = earlier->GetParent())
            if (earlier == category)
            {
                if (!start->parentCycleReported)
                {
                    start->parentCycleReported = true;
                    LogWarning("Sound category \"" + Utf8(category->name) +
                               "\" is its own ancestor; its parent chain ends at \"" + Utf8(previous->name) + "\"");
                }
                return false;
            }
        if (visit(category))
            return true;
        previous = category;
    }
    return false;
}

}  // namespace

SoundCategory* SoundCategory::New() { return NewConstructed<SoundCategory>(); }

SoundCategory* SoundCategory::New(AudioController* owner)
{
    SoundCategory* category = New();
    category->controller = owner;
    return category;
}

void SoundCategory::SetVolume(float value)
{
    volume = value;
    // The value is already stored, so with no controller to apply it, it still counts in later
    // GetTotalVolume calls.
    AudioController* owner = Alive(controller) ? controller : AudioController::get_Instance();
    if (owner != nullptr)
        owner->ApplyCategoryVolume(this);
}

SoundCategory* SoundCategory::GetParent()
{
    // Tested before the cache: an empty name means no parent even while parentCache is set.
    if (parentName == nullptr || parentName->Length() == 0)
        return nullptr;
    if (parentCache != nullptr)
        return parentCache;
    if (controller == nullptr)
    {
        LogWarning("Sound category \"" + Utf8(name) + "\" has no controller to find its parent \"" + Utf8(parentName) +
             "\" in");
        return parentCache;
    }
    Array<SoundCategory*>* categories = controller->categories;
    for (int32_t i = 0; categories != nullptr && i < categories->Count(); ++i)
    {
        SoundCategory* candidate = (*categories)[static_cast<uintptr_t>(i)];
        if (candidate != nullptr && SameText(candidate->name, parentName))
        {
            // The first category of that name wins. A miss is not cached, so the next call
            // searches again.
            parentCache = candidate;
            break;
        }
    }
    return parentCache;
}

void SoundCategory::SetParent(SoundCategory* parent)
{
    // Both are set together because GetParent returns the cache without comparing its name with
    // parentName.
    parentCache = parent;
    parentName = parent != nullptr ? parent->name : nullptr;
}

float SoundCategory::GetTotalVolume()
{
    // The visitor answers false so that the walk goes on to the top: volumes 0.5 and 0.8 give 0.4.
    float total = 1.0f;
    WalkChain(this, [&total](SoundCategory* category) {
        total *= category->volume;
        return false;
    });
    return total;
}

bool SoundCategory::IsSelfOrAncestor(SoundCategory* other)
{
    return other != nullptr && WalkChain(this, [other](SoundCategory* category) { return category == other; });
}

bool SoundCategory::BelongsTo(ScriptString* categoryName)
{
    return WalkChain(this, [categoryName](SoundCategory* category) { return SameText(category->name, categoryName); });
}

void SoundCategory::UnloadClips()
{
    for (int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (SoundItem* item = (*items)[static_cast<uintptr_t>(i)])
            item->UnloadClips();
}

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::SoundCategory, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(name), FIELD(parentCache, System::NonSerializedAttribute), FIELD(parentName),
                    FIELD(objectTemplate), FIELD(items), FIELD(volume),
                    FIELD(controller, System::NonSerializedAttribute), METHOD(SetVolume), METHOD(GetParent),
                    METHOD(SetParent), METHOD(GetTotalVolume), METHOD(IsSelfOrAncestor), METHOD(BelongsTo),
                    METHOD(UnloadClips));
