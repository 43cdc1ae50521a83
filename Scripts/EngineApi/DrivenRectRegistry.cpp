/*
 * Implements both registry operations as empty bodies, so calls from layout code succeed, store
 * nothing and ignore their arguments.
 */
#include "Scripts/EngineApi/DrivenRectRegistry.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine {

void DrivenRectRegistry::Register(Object*, RectTransform*, int32_t) {}

void DrivenRectRegistry::Reset() {}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::DrivenRectRegistry, METHOD(Register), METHOD(Reset));
