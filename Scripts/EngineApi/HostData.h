#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"

namespace OrvaneEngine {

// One game of a master server's host list, as scripts see it: the engine
// fills the fields from the host list it received.
class HostData : public ScriptObject {
public:
    int32_t m_Nat = 0;
    ScriptString* m_GameType = nullptr;
    ScriptString* m_GameName = nullptr;
    int32_t m_ConnectedPlayers = 0;
    int32_t m_PlayerLimit = 0;
    ScriptArray* m_IP = nullptr;  // of strings
    int32_t m_Port = 0;
    int32_t m_PasswordProtected = 0;
    ScriptString* m_Comment = nullptr;
    ScriptString* m_GUID = nullptr;

    bool get_useNat() const { return m_Nat != 0; }
    ScriptString* get_gameType() const { return m_GameType; }
    ScriptString* get_gameName() const { return m_GameName; }
    int32_t get_connectedPlayers() const { return m_ConnectedPlayers; }
    int32_t get_playerLimit() const { return m_PlayerLimit; }
    ScriptArray* get_ip() const { return m_IP; }
    int32_t get_port() const { return m_Port; }
    bool get_passwordProtected() const { return m_PasswordProtected != 0; }
    ScriptString* get_comment() const { return m_Comment; }
    ScriptString* get_guid() const { return m_GUID; }
};

}  // namespace OrvaneEngine
