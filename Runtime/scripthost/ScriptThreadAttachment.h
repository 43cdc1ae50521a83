#pragma once

#include <optional>

#include "Runtime/core/threads/MainThread.h"

class ScriptDomain;

// Threads other than the main thread attach themselves to the script runtime
// before they call scripts and detach afterwards. Attachments nest; a table of
// four slots records the attached threads and their attach counts. Any thread.

// Attaches the calling thread (or counts one more attach of it) and returns
// its identifier; none when all four slots belong to other threads, in which
// case nothing is attached.
std::optional<ThreadId> AttachThreadToScripting(ScriptDomain* domain);
// Counts one detach of the calling thread; the last one detaches it from the
// runtime and frees its slot. False when the calling thread holds no slot.
bool DetachThreadFromScripting();

// Keeps the calling thread attached for its lifetime: off the main thread it
// attaches to the runtime's root domain on entry and, when that attach took a
// slot, detaches on exit. On the main thread it does nothing.
class ScriptThreadAttachScope {
public:
    ScriptThreadAttachScope();
    ~ScriptThreadAttachScope();
    ScriptThreadAttachScope(const ScriptThreadAttachScope&) = delete;
    ScriptThreadAttachScope& operator=(const ScriptThreadAttachScope&) = delete;

    // Whether the scope holds an attachment of its own.
    bool IsAttached() const { return m_Attached; }

private:
    bool m_Attached = false;
};
