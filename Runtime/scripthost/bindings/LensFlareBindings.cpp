// The script-callable function behind the script-side LensFlare: its
// brightness.
#include "Runtime/rendering/LensFlare.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

// Lets scripts set a lens flare's brightness; the class ID given here must be declared before the
// checked conversion.
template <>
struct ScriptBindingClassID<LensFlare> {
    static constexpr ClassID value = ClassIDs::LensFlare;
};

namespace {

// The converted object is used directly, with no null test here.
void LensFlare_set_brightness(ScriptObject* self, float value)
{
    ScriptWrapperToObjectChecked<LensFlare>(self)->SetBrightness(value);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LensFlare::set_brightness", &LensFlare_set_brightness);
