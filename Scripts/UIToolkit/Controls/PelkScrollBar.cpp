#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

void PelkScrollBar::set_barSize(float value)
{
    const float s = ClampToUnit(value);
    if (s == barSize)
        return;
    barSize = s;
    NotifyChange();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkScrollBar, Pelk::PelkProgressBar,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkScrollBar::kComponentMenu),
                    FIELD(barSize), METHOD(get_barSize), METHOD(set_barSize));
