#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace System {
class UnhandledExceptionEventArgs;
class UnhandledExceptionEventHandler;
}  // namespace System

// The runtime's one application domain (the root domain), with its
// unhandled-exception event.
class ScriptDomain {
public:
    ScriptDomain() = default;
    ScriptDomain(const ScriptDomain&) = delete;
    ScriptDomain& operator=(const ScriptDomain&) = delete;

    const char* Name() const { return m_Name.c_str(); }
    // Names the root domain; the player's start-up does it before scripts run.
    void SetName(const char* name) { m_Name = name; }

    // ---- Unhandled-exception event (any attached thread) ----
    // The subscribers are one delegate, kept alive by a strong handle: adding
    // combines the handler's list after it (a handler added twice runs
    // twice), removing takes out its last occurrence. Null changes nothing.
    void add_UnhandledException(System::UnhandledExceptionEventHandler* handler);
    void remove_UnhandledException(System::UnhandledExceptionEventHandler* handler);
    // Calls the subscribers in order on the calling thread with a null sender
    // (the domain has no script object). A script exception a subscriber
    // raises ends the call and is dropped: it has nowhere left to go.
    void FireUnhandledException(System::UnhandledExceptionEventArgs* args);

private:
    System::UnhandledExceptionEventHandler* Subscribers() const;
    void SetSubscribers(System::UnhandledExceptionEventHandler* subscribers);

    std::string m_Name = "Orvane Root Domain";
    mutable std::mutex m_HandlersMutex;
    // Strong handle of the combined subscribers; 0 while there are none.
    uint32_t m_UnhandledExceptionHandle = 0;
};
