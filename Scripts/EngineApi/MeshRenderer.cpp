/*
 * Registers MeshRenderer under Renderer for script reflection, adding no members.
 */
#include "Scripts/EngineApi/MeshRenderer.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::MeshRenderer, OrvaneEngine::Renderer);
