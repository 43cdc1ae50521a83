/*
 * Answers a click by switching a whole target tree on or off, as makeActive says.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonActivate.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace Pelk {

void PelkButtonActivate::OnClick()
{
    // A target that is unset or already destroyed makes the click do nothing, so the button may
    // outlive its target.
    if (IsAlive(target))
        PelkTools::SetActiveTree(target, makeActive);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkButtonActivate, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonActivate::kComponentMenu),
                    FIELD(target), FIELD(makeActive), METHOD(OnClick));
