#include "ScriptRuntime/ScriptDomain.h"

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

ScriptHandleTable& Handles() { return ScriptRuntime::Get().Handles(); }

}  // namespace

System::UnhandledExceptionEventHandler* ScriptDomain::Subscribers() const
{
    return static_cast<System::UnhandledExceptionEventHandler*>(Handles().Target(m_UnhandledExceptionHandle));
}

void ScriptDomain::SetSubscribers(System::UnhandledExceptionEventHandler* subscribers)
{
    const uint32_t previous = m_UnhandledExceptionHandle;
    m_UnhandledExceptionHandle = subscribers != nullptr ? Handles().NewStrong(subscribers) : 0;
    Handles().Free(previous);
}

void ScriptDomain::add_UnhandledException(System::UnhandledExceptionEventHandler* handler)
{
    if (handler == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_HandlersMutex);
    SetSubscribers(static_cast<System::UnhandledExceptionEventHandler*>(ScriptDelegate::Combine(Subscribers(), handler)));
}

void ScriptDomain::remove_UnhandledException(System::UnhandledExceptionEventHandler* handler)
{
    if (handler == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_HandlersMutex);
    SetSubscribers(static_cast<System::UnhandledExceptionEventHandler*>(ScriptDelegate::Remove(Subscribers(), handler)));
}

void ScriptDomain::FireUnhandledException(System::UnhandledExceptionEventArgs* args)
{
    // Held by a handle of its own while it runs: a subscriber may change the
    // event, and a collection may run meanwhile.
    uint32_t held = 0;
    System::UnhandledExceptionEventHandler* subscribers = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_HandlersMutex);
        subscribers = Subscribers();
        if (subscribers != nullptr)
            held = Handles().NewStrong(subscribers);
    }
    if (subscribers == nullptr)
        return;
    try
    {
        subscribers->Invoke(nullptr, args);
    }
    catch (const ScriptException&)
    {
    }
    Handles().Free(held);
}
