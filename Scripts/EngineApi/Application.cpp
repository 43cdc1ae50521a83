#include "Scripts/EngineApi/Application.h"

#include <atomic>
#include <string>
#include <string_view>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Application::LogHandler* Application::s_LogHandler = nullptr;

void Application::Quit()
{
    static ScriptCallable<void()> call("OrvaneEngine.Application::Quit()");
    return call();
}

bool Application::get_isPlaying()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_isPlaying()");
    return call() != 0;
}

bool Application::get_isEditor()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_isEditor()");
    return call() != 0;
}

bool Application::get_isWebPlayer()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_isWebPlayer()");
    return call() != 0;
}

int32_t Application::get_platform()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_platform()");
    return call();
}

bool Application::get_runsOnMobilePlatform() { return IsHandheldPlatformCode(get_platform()); }

bool Application::get_isHandheldPlatform() { return IsHandheldPlatformCode(get_platform()); }

bool Application::IsHandheldPlatformCode(int32_t platform)
{
    switch (platform)
    {
        case 8:
        case 11:
        case 21:
        case 22:
        case 23:
            return true;
        default:
            return false;
    }
}

int32_t Application::get_internetReachability()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_internetReachability()");
    return call();
}

int32_t Application::get_loadedLevel()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_loadedLevel()");
    return call();
}

int32_t Application::get_levelCount()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_levelCount()");
    return call();
}

ScriptString* Application::get_orvaneVersion()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Application::get_orvaneVersion()");
    return call();
}

ScriptString* Application::get_absoluteURL()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Application::get_absoluteURL()");
    return call();
}

ScriptString* Application::get_dataPath()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Application::get_dataPath()");
    return call();
}

ScriptString* Application::get_persistentDataPath()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Application::get_persistentDataPath()");
    return call();
}

ScriptString* Application::get_temporaryCachePath()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Application::get_temporaryCachePath()");
    return call();
}

ScriptString* Application::get_loadedLevelName()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Application::get_loadedLevelName()");
    return call();
}

void Application::set_targetFrameRate(int32_t rate)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.Application::set_targetFrameRate(System.Int32)");
    return call(rate);
}

SystemLanguage Application::get_systemLanguage()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::get_systemLanguage()");
    return static_cast<SystemLanguage>(call());
}

void Application::LoadLevelImmediate(int32_t index) { LoadLevelAsync(nullptr, index, false, true); }
void Application::LoadLevelImmediate(ScriptString* name) { LoadLevelAsync(name, -1, false, true); }
AsyncOperation* Application::LoadLevelAsync(ScriptString* levelName) { return LoadLevelAsync(levelName, -1, false, false); }

AsyncOperation* Application::LoadLevelAsync(ScriptString* levelName, int32_t index, bool additive, bool mustCompleteNextFrame)
{
    static ScriptCallable<AsyncOperation*(ScriptString*, int32_t, int32_t, int32_t)> call("OrvaneEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
    return call(levelName, index, additive ? 1 : 0, mustCompleteNextFrame ? 1 : 0);
}

void Application::EvaluateExternalScript(ScriptString* script)
{
    if (script == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    const std::u16string_view text = script->View();
    if (!text.empty() && text.back() != u';')
    {
        std::u16string ended(text);
        ended += u';';
        script = ScriptString::NewUtf16(ended.data(), static_cast<int32_t>(ended.size()));
    }
    Internal_ExternalCall(script);
}

void Application::Internal_ExternalCall(ScriptString* script)
{
    static ScriptCallable<void(ScriptString*)> call("OrvaneEngine.Application::Internal_ExternalCall(System.String)");
    return call(script);
}

void Application::OpenURL(ScriptString* url)
{
    static ScriptCallable<void(ScriptString*)> call("OrvaneEngine.Application::OpenURL(System.String)");
    return call(url);
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    static ScriptCallable<void(int32_t, int32_t)> call("OrvaneEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)");
    return call(defined ? 1 : 0, threaded ? 1 : 0);
}

void Application::RegisterLogHandler(LogHandler* handler)
{
    std::atomic_ref<LogHandler*>(s_LogHandler).store(handler, std::memory_order_seq_cst);
    SetLogCallbackDefined(handler != nullptr, false);
}

void Application::CallLogCallback(ScriptString* logString, ScriptString* stackTrace, int32_t type)
{
    LogHandler* handler = std::atomic_ref<LogHandler*>(s_LogHandler).load(std::memory_order_seq_cst);
    if (handler != nullptr)
        handler->Invoke(logString, stackTrace, type);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    static ScriptCallable<void(int32_t, int32_t)> call("OrvaneEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)");
    return call(reply ? 1 : 0, remember ? 1 : 0);
}

int32_t Application::GetUserAuthorizationRequestMode() { return GetUserAuthorizationRequestMode_Internal(); }

int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Application::GetUserAuthorizationRequestMode_Internal()");
    return call();
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Application, System::Object, STATIC_FIELD(s_LogHandler), METHOD(CallLogCallback));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Application::LogHandler, System::MulticastDelegate, CLASS_FLAGS(kClassSealed),
                    METHOD(Invoke));
