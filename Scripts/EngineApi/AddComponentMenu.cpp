/*
 * Registers the menu attribute and its two fields with script reflection.
 */
#include "Scripts/EngineApi/AddComponentMenu.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::AddComponentMenu, System::Attribute, PRIVATE_FIELD(m_AddComponentMenu),
                    PRIVATE_FIELD(m_Ordering));
