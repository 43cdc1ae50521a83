/*
 * Registers the seven private fields of a touch with the script runtime, in declaration order.
 */
#include "Scripts/EngineApi/Touch.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Touch, PRIVATE_FIELD(m_TouchId), PRIVATE_FIELD(m_Position),
                     PRIVATE_FIELD(m_RawPosition), PRIVATE_FIELD(m_PositionDelta), PRIVATE_FIELD(m_TimeDelta),
                     PRIVATE_FIELD(m_TapTotal), PRIVATE_FIELD(m_Phase));
