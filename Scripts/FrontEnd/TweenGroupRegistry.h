#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/AssetSingleton.h"
#include "Scripts/FrontEnd/OptionTable.h"
#include "Scripts/FrontEnd/TweenGroup.h"

namespace FrontEnd {

// The run's named tween groups, played by name from code or from an event
// delegate naming one of the play operations. A name that is not registered
// plays nothing; a null tween in a group raises
// "System"."NullReferenceException" when the group plays. Main thread only.
class TweenGroupRegistry : public AssetSingleton<TweenGroupRegistry> {
public:
    // Group name to TweenGroup; made with the registry.
    OptionTable* groups = nullptr;

    TweenGroupRegistry();

    // A null or empty name is skipped; a name already registered logs one
    // error and keeps the first entry.
    void Register(TweenGroup* entry);
    // Removes the entry's name while it is that entry that holds it: a
    // refused duplicate going away leaves the first registration in place.
    // A null or empty name: nothing.
    void Unregister(TweenGroup* entry);
    // The registered entry of that name, else null.
    TweenGroup* Find(ScriptString* name);

    // Each tween played forward; one that was last played forward is first
    // rewound, so a finished group replays from its start.
    void PlayForward(ScriptString* name);
    // Each tween played in reverse; one last played in reverse is rewound.
    void PlayReverse(ScriptString* name);
    // Each tween played on from where it is.
    void ContinueForward(ScriptString* name);
    void ContinueReverse(ScriptString* name);

private:
    ORVANE_SCRIPT_ACCESS;

    // groups, made when a registry made without its constructor first needs it.
    OptionTable* Groups();
};

}  // namespace FrontEnd
