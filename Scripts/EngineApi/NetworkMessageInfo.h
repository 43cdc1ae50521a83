#pragma once

#include "Scripts/EngineApi/NetworkPlayer.h"
#include "Scripts/EngineApi/NetworkViewID.h"

namespace OrvaneEngine {

// What a script learns of an arriving call or state: when it was sent (the
// sender's time in seconds, -1 when unknown), by whom, and for which view.
struct NetworkMessageInfo {
    double m_TimeStamp = -1.0;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return m_Sender; }
    NetworkViewID get_networkView() const { return m_ViewID; }
};

}  // namespace OrvaneEngine
