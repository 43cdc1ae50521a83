/*
 * Keeps groups in a table keyed by name and plays them by looking the name up and running one
 * shared loop over the group's tweens. The four play operations differ only in two arguments to
 * that loop: which last direction calls for a rewind, and which way to play. Registration and
 * removal apply the same name test, so an entry that was skipped on the way in is also skipped on
 * the way out.
 */
#include "Scripts/FrontEnd/TweenGroupRegistry.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

using Pelk::PelkTweener;

namespace FrontEnd {

namespace {

bool HasName(const TweenGroup* entry)
{
    return entry != nullptr && entry->name != nullptr && !ScriptString::ToUtf8(entry->name).empty();
}

void LogDuplicate(ScriptString* name)
{
    const std::string text = std::string(FrontEndTexts::kDuplicateTweenGroupPrefix) + ScriptString::ToUtf8(name) +
                             FrontEndTexts::kDuplicateTweenGroupSuffix;
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()));
}

// Runs play on each tween of the group; a tween whose direction is
// rewindDirection is rewound first (0: none is).
template <class Play>
void PlayEach(TweenGroup* entry, int32_t rewindDirection, Play play)
{
    // Find gives null for an unknown name, and this is where that turns into playing nothing.
    if (entry == nullptr || entry->tweens == nullptr)
        return;
    for (int32_t i = 0; i < entry->tweens->get_Count(); ++i) {
        // A null tween raises at its turn, when those before it in the list have already been
        // started.
        PelkTweener* tween = Required((*entry->tweens)[i]);
        // The rewind must precede the play call. PlayForward passes 1: a tween last played forward
        // restarts from its beginning, while one last played in reverse (-1) turns round where it
        // stands.
        if (tween->get_direction() == rewindDirection)
            tween->Rewind();
        play(tween);
    }
}

void Forward(PelkTweener* tween) { tween->PlayForward(); }
void Reverse(PelkTweener* tween) { tween->PlayReverse(); }

}  // namespace

TweenGroupRegistry::TweenGroupRegistry() { groups = OptionTable::New(); }

OptionTable* TweenGroupRegistry::Groups()
{
    if (groups == nullptr)
        groups = OptionTable::New();
    return groups;
}

void TweenGroupRegistry::Register(TweenGroup* entry)
{
    if (!HasName(entry))
        return;
    // Checked before Set, so that a second group of the same name cannot replace the first.
    if (Groups()->ContainsKey(entry->name)) {
        LogDuplicate(entry->name);
        return;
    }
    Groups()->Set(entry->name, entry);
}

void TweenGroupRegistry::Unregister(TweenGroup* entry)
{
    // Compares the entry itself, not just its name. The name is read again here, so it must not
    // change between Register and Unregister, or the old key would stay in the table.
    if (HasName(entry) && Groups()->Get(entry->name) == entry)
        Groups()->Remove(entry->name);
}

TweenGroup* TweenGroupRegistry::Find(ScriptString* name)
{
    // The cast relies on Register, which stores only TweenGroup objects in the table.
    return static_cast<TweenGroup*>(Groups()->Get(name));
}

void TweenGroupRegistry::PlayForward(ScriptString* name) { PlayEach(Find(name), 1, Forward); }

void TweenGroupRegistry::PlayReverse(ScriptString* name) { PlayEach(Find(name), -1, Reverse); }

// No tween is rewound with 0, so one that has already finished is not sent back to its start.
void TweenGroupRegistry::ContinueForward(ScriptString* name) { PlayEach(Find(name), 0, Forward); }

void TweenGroupRegistry::ContinueReverse(ScriptString* name) { PlayEach(Find(name), 0, Reverse); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TweenGroupRegistry, OrvaneEngine::ScriptableObject, FIELD(groups), METHOD(Register),
                    METHOD(Unregister), METHOD(Find), METHOD(PlayForward), METHOD(PlayReverse),
                    METHOD(ContinueForward), METHOD(ContinueReverse));
