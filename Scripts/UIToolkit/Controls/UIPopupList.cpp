#include "Scripts/UIToolkit/Controls/UIPopupList.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

UIPopupList* UIPopupList::current = nullptr;

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::UIPopupList, OrvaneEngine::ScriptBehaviour, STATIC_FIELD(current), FIELD(isLocalized),
                    FIELD(selection), METHOD(get_value), METHOD(set_value));
