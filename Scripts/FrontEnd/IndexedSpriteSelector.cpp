/*
 * Switches between entries of three parallel arrays, where one index picks the item, its sprite
 * and its prefix. Select moves current from the old item to the new one, while HideAll switches
 * every item off and leaves current as it was.
 */
#include "Scripts/FrontEnd/IndexedSpriteSelector.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/Racing/ScriptChecks.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"

namespace FrontEnd {

void IndexedSpriteSelector::HideAll()
{
    for (int32_t i = 0; i < Racing::CountOf(items); ++i)
        Racing::Required((*items)[static_cast<uintptr_t>(i)])->SetActive(false);
}

void IndexedSpriteSelector::Select(int32_t index, int32_t value)
{
    // Every array is checked before anything changes.
    OrvaneEngine::GameObject* item = Racing::At(items, index);
    Pelk::PelkSprite* sprite = Racing::At(sprites, index);
    ScriptString* prefix = Racing::At(prefixes, index);
    // At -1 there is no old item to hide. Hiding comes before showing, so selecting the current
    // index again leaves its item on.
    if (current != -1)
        Racing::Required(Racing::At(items, current))->SetActive(false);
    current = index;
    Racing::Required(item)->SetActive(true);
    if (!OrvaneEngine::Object::op_Implicit(sprite))
        return;
    FrontEndUtils::SetNumberedSprite(sprite, prefix, value);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::IndexedSpriteSelector, OrvaneEngine::ScriptBehaviour, FIELD(items), FIELD(sprites),
                    FIELD(prefixes), FIELD(current), METHOD(HideAll), METHOD(Select));
