/*
 * Registers NetworkMessageInfo for script reflection, its three fields as private ones.
 */
#include "Scripts/EngineApi/NetworkMessageInfo.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::NetworkMessageInfo, PRIVATE_FIELD(m_TimeStamp), PRIVATE_FIELD(m_Sender),
                     PRIVATE_FIELD(m_ViewID), METHOD(get_timestamp), METHOD(get_sender));
