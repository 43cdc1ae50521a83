#pragma once

#include <cstdint>

class ScriptClass;

// The header every script object starts with: its class, then the monitor
// word (16 bytes together). Script classes are C++ classes derived from this
// one, without virtual functions, so their fields follow the header directly.
// Objects are made by the runtime (ScriptRuntime::NewObject and friends),
// never on the stack: the collector owns them.
class ScriptObject {
public:
    ScriptObject() {}  // leaves the header the runtime wrote untouched
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;

    ScriptClass* GetClass() const { return m_Class; }

private:
    friend class ScriptHeap;
    ScriptClass* m_Class;
    uintptr_t m_Monitor;
};

static_assert(sizeof(ScriptObject) == 16, "script object header is 16 bytes");
constexpr int32_t kScriptObjectHeaderSize = 16;

namespace System {
using Object = ::ScriptObject;
}
