// The script-callable functions behind the script-side Light: colour,
// intensity and the shadow settings.
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

// Lets scripts read and change a native light's colour, intensity and shadow values. Each function
// resolves the script wrapper to the native Light through SelfLight and then reads or writes that
// object directly, with no state kept here. Colours cross by pointer and floats by value. The
// registrations at the end tie each function to the name it is called by.
template <>
struct ScriptBindingClassID<Light> {
    static constexpr ClassID value = ClassIDs::Light;
};

namespace {

// Dereferences the result of the checked lookup without a null test, so the functions below count
// on that lookup never returning null.
Light& SelfLight(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Light>(self); }

void Light_INTERNAL_get_color(ScriptObject* self, ColorRGBA* value) { *value = SelfLight(self).GetColor(); }
void Light_INTERNAL_set_color(ScriptObject* self, const ColorRGBA* value) { SelfLight(self).SetColor(*value); }
float Light_get_intensity(ScriptObject* self) { return SelfLight(self).GetIntensity(); }
void Light_set_intensity(ScriptObject* self, float value) { SelfLight(self).SetIntensity(value); }
float Light_get_shadowStrength(ScriptObject* self) { return SelfLight(self).GetShadows().m_Strength; }
// The shadow settings are read when shadows render: storing is enough.
void Light_set_shadowStrength(ScriptObject* self, float value) { SelfLight(self).GetShadows().m_Strength = value; }
// Written straight into the light's settings as given; no clamp or range test happens at this
// level.
void Light_set_shadowBias(ScriptObject* self, float value) { SelfLight(self).GetShadows().m_Bias = value; }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::INTERNAL_get_color", &Light_INTERNAL_get_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::INTERNAL_set_color", &Light_INTERNAL_set_color);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::get_intensity", &Light_get_intensity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::set_intensity", &Light_set_intensity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::get_shadowStrength", &Light_get_shadowStrength);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::set_shadowStrength", &Light_set_shadowStrength);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Light::set_shadowBias", &Light_set_shadowBias);
