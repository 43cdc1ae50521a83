/*
 * Shows the toolkit's sound volume on a slider once, in Awake, and from then on writes each change
 * the slider reports back to the toolkit.
 */
#include "Scripts/UIToolkit/Controls/PelkSoundVolume.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/UIToolkit/Controls/PelkSlider.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace Pelk {

void PelkSoundVolume::Awake()
{
    slider = get_gameObject()->GetComponent<PelkSlider>();
    // A missing slider raises before anything is hooked.
    if (!IsAlive(slider))
        RaiseScriptException(nullptr);
    // Set before the callback is added, so showing the volume does not trigger SaveVolume.
    slider->set_value(PelkTools::get_soundVolume());
    EventDelegate::Add(slider->onChange,
                       EventDelegate::Handler::New(this, GetClass()->FindMethod("SaveVolume", 0, kSearchInstanceOnly)));
}

void PelkSoundVolume::SaveVolume()
{
    // The notifying bar is known only during its callback; a call from elsewhere raises.
    if (PelkProgressBar::current == nullptr)
        RaiseScriptException(nullptr);
    PelkTools::set_soundVolume(PelkProgressBar::current->get_value());
}

}  // namespace Pelk

// SaveVolume has to stay registered here, since Awake finds it by name.
ORVANE_SCRIPT_CLASS(Pelk::PelkSoundVolume, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSoundVolume::kComponentMenu),
                    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<Pelk::PelkSlider*>()),
                    PRIVATE_FIELD(slider), METHOD(Awake), METHOD(SaveVolume));
