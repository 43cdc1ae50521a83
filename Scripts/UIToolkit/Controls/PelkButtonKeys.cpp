/*
 * Moves legacy links to other components of this type over to plain object links when the
 * component is enabled, then lets the base class enable itself.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonKeys.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace Pelk {

void PelkButtonKeys::Convert(PelkButtonKeys*& legacy, GameObject*& link)
{
    if (IsAlive(link) || !IsAlive(legacy))
        return;
    // The field's type changes here from component to object, so the link keeps the object the
    // legacy component sits on.
    link = legacy->get_gameObject();
    legacy = nullptr;
    PelkTools::MarkDirty(this);
}

void PelkButtonKeys::OnEnable()
{
    Convert(legacyClickTarget, onClick);
    Convert(legacyLeftTarget, onLeft);
    Convert(legacyRightTarget, onRight);
    Convert(legacyUpTarget, onUp);
    Convert(legacyDownTarget, onDown);
    // Runs last so that the base class starts with the converted links.
    PelkKeyNavigation::OnEnable();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkButtonKeys, Pelk::PelkKeyNavigation,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonKeys::kComponentMenu),
                    FIELD(legacyClickTarget), FIELD(legacyUpTarget), FIELD(legacyDownTarget),
                    FIELD(legacyLeftTarget), FIELD(legacyRightTarget), METHOD(OnEnable));
