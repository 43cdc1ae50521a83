/*
 * Resolves a group's target objects into a flat list of tweens, so that playing the group later
 * needs no component search. The list reflects the components present when CollectTweens runs;
 * tweens added to a target afterwards are not in it.
 */
#include "Scripts/FrontEnd/TweenGroup.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

using Pelk::PelkTweener;

namespace FrontEnd {

TweenGroup::TweenGroup() { tweens = NewScriptObject<TweenList>(); }

TweenGroup* TweenGroup::New()
{
    TweenGroup* entry = NewScriptObject<TweenGroup>();
    ScriptRuntime::Get().RunDefaultConstructor(entry);
    return entry;
}

void TweenGroup::CollectTweens()
{
    if (tweens == nullptr)
        tweens = NewScriptObject<TweenList>();
    // Tweens are appended and the list is not emptied first, so a second call would add the same
    // ones again.
    for (int32_t t = 0; targets != nullptr && t < targets->get_Count(); ++t) {
        OrvaneEngine::GameObject* target = (*targets)[t];
        if (!OrvaneEngine::Object::op_Implicit(target))
            continue;
        Array<PelkTweener*>* found = target->GetComponents<PelkTweener>();
        const int32_t count = found == nullptr ? 0 : found->Count();
        for (int32_t i = 0; i < count; ++i) {
            PelkTweener* tween = (*found)[static_cast<uintptr_t>(i)];
            // The count covers all tweens on the object, not just matching ones. For group 3, a
            // lone tween of group 7 is taken, but beside a second tween it is left out.
            if (count == 1 || tween->tweenGroup == tweenGroup)
                tweens->Add(tween);
        }
    }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TweenGroup, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(name),
                    FIELD(targets), FIELD(tweenGroup), FIELD(tweens), METHOD(CollectTweens));
