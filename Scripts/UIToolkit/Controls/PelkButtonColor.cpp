#include "Scripts/UIToolkit/Controls/PelkButtonColor.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Light.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkButtonColor::OnInit()
{
    initialized = true;
    if (!IsAlive(tintTarget))
        tintTarget = get_gameObject();
    targetWidget = tintTarget->GetComponent<PelkWidget>();
    if (IsAlive(targetWidget)) {
        defaultColor = targetWidget->get_color();
    } else if (auto* renderer = tintTarget->GetComponent<Renderer>(); IsAlive(renderer)) {
        Material* material = Application::get_isPlaying() ? renderer->get_material() : renderer->get_sharedMaterial();
        if (!IsAlive(material)) {
            tintTarget = nullptr;
            initialized = false;
            return;
        }
        defaultColor = material->get_color();
    } else if (auto* light = tintTarget->GetComponent<Light>(); IsAlive(light)) {
        defaultColor = light->get_color();
    } else {
        tintTarget = nullptr;
        initialized = false;
        return;
    }
    startingColor = defaultColor;
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkButtonColor::State);
ORVANE_SCRIPT_CLASS(Pelk::PelkButtonColor, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonColor::kComponentMenu),
                    FIELD(tintTarget), FIELD(hoverColor), FIELD(pressedColor), FIELD(disabledColor), FIELD(duration),
                    PRIVATE_FIELD(startingColor, System::NonSerializedAttribute),
                    PRIVATE_FIELD(defaultColor, System::NonSerializedAttribute),
                    PRIVATE_FIELD(initialized, System::NonSerializedAttribute),
                    PRIVATE_FIELD(targetWidget, System::NonSerializedAttribute),
                    PRIVATE_FIELD(currentState, System::NonSerializedAttribute), METHOD(get_state), METHOD(OnInit));
