#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

// Where a script component is listed in an editor's component menu ("UI/Button"),
// and its order there. Nothing reads it at run time.
class AddComponentMenu : public System::Attribute {
public:
    explicit AddComponentMenu(const char* menu, int32_t order = 0)
        : m_AddComponentMenu(ScriptString::NewUtf8(menu)), m_Ordering(order)
    {
    }

    ScriptString* m_AddComponentMenu;
    int32_t m_Ordering;
};

}  // namespace OrvaneEngine
