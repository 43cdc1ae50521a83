#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Color.h"

namespace OrvaneEngine {

// The text-editing settings a skin carries. Serialized with the skin; no
// code of the game reads them.
class GUISkinSettings : public ScriptObject {
public:
    bool m_DoubleClickSelectsWord = true;
    bool m_TripleClickSelectsLine = true;
    Color m_CursorColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Negative: the platform's rate.
    float m_CursorFlashSpeed = -1.0f;
    Color m_SelectionColor{0.5f, 0.5f, 1.0f, 1.0f};
};

}  // namespace OrvaneEngine
