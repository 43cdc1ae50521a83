/*
 * Describes the five text-editing settings to script reflection: the class is marked serializable,
 * and each field is registered as private with the SerializeField attribute, although C++ code
 * sees public members.
 */
#include "Scripts/EngineApi/GUI/GUISkinSettings.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

using OrvaneEngine::SerializeField;

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUISkinSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(m_DoubleClickSelectsWord, SerializeField),
                    PRIVATE_FIELD(m_TripleClickSelectsLine, SerializeField), PRIVATE_FIELD(m_CursorColor, SerializeField),
                    PRIVATE_FIELD(m_CursorFlashSpeed, SerializeField), PRIVATE_FIELD(m_SelectionColor, SerializeField));
