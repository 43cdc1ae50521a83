#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// A camera the device has, as the engine lists them: its name and its
// flags (bit 0: the camera faces the user).
struct WebCamDevice {
    ScriptString* m_Name = nullptr;
    int32_t m_Flags = 0;

    ScriptString* get_name() const { return m_Name; }
    bool get_firstFlag() const { return (m_Flags & 1) != 0; }
};

}  // namespace OrvaneEngine
