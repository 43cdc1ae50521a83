/*
 * Registers the RenderBuffer struct and its private fields with script reflection.
 */
#include "Scripts/EngineApi/RenderBuffer.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::RenderBuffer, PRIVATE_FIELD(m_RenderTextureInstanceID), PRIVATE_FIELD(m_BufferPtr));
