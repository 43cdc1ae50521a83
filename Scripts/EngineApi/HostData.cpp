/*
 * Registers the host entry's fields and getters with script reflection; the NAT and password flags
 * are registered as integer fields, and their getters turn non-zero into true.
 */
#include "Scripts/EngineApi/HostData.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(OrvaneEngine::HostData, ScriptObject, FIELD(m_Nat), FIELD(m_GameType), FIELD(m_GameName),
                    FIELD(m_ConnectedPlayers), FIELD(m_PlayerLimit), FIELD(m_IP), FIELD(m_Port),
                    FIELD(m_PasswordProtected), FIELD(m_Comment), FIELD(m_GUID), METHOD(get_useNat),
                    METHOD(get_gameType), METHOD(get_gameName), METHOD(get_connectedPlayers), METHOD(get_playerLimit),
                    METHOD(get_ip), METHOD(get_port), METHOD(get_passwordProtected), METHOD(get_comment),
                    METHOD(get_guid));
