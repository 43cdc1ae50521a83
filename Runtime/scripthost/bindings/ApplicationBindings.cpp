// The script-callable functions behind the script-side Application: the
// player's state and folders, level loading, quitting, the script log
// callback and the user-authorization reply. All are static.
#include <cstdint>
#include <string>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/InternetReachability.h"
#include "Platform/System/SystemLanguage.h"
#include "Platform/UIKit/URLOpener.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/core/utility/UserAuthorization.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/PreloadLevelOperation.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/EngineLibrary.h"

namespace {

// The runtime platform code of this device family.
constexpr int32_t kPlatformCode = 8;
constexpr int32_t kWebPlayerPlatformA = 3;
constexpr int32_t kWebPlayerPlatformB = 5;

ScriptString* NewString(const CoreString& text)
{
    return ScriptApi::NewStringUtf8Len(text.data(), static_cast<int>(text.size()));
}

// ---- State ----

void Application_Quit() { InputManagerInstance().SetQuitRequested(true); }
int32_t Application_get_isPlaying() { return 1; }
int32_t Application_get_isEditor() { return 0; }
int32_t Application_get_platform() { return kPlatformCode; }
int32_t Application_get_isWebPlayer()
{
    return kPlatformCode == kWebPlayerPlatformA || kPlatformCode == kWebPlayerPlatformB ? 1 : 0;
}
ScriptString* Application_get_orvaneVersion() { return ScriptApi::NewStringUtf8(EngineVersionString()); }
ScriptString* Application_get_absoluteURL() { return NewString(PlayerSettingsInstance().absoluteURL); }

// The language number of the process locale, fixed at the first ask.
int32_t Application_get_systemLanguage() { return SystemLanguage(); }

// Asked of the system's network interfaces on every call.
int32_t Application_get_internetReachability() { return InternetReachability(); }

// ---- Folders ----

ScriptString* Application_get_dataPath() { return NewString(JoinPath(GetApplicationBundleFolder(), "Data")); }
ScriptString* Application_get_persistentDataPath() { return NewString(DocumentsFolder()); }
ScriptString* Application_get_temporaryCachePath() { return NewString(CachesFolder()); }

// ---- Levels ----

int32_t Application_get_loadedLevel() { return GetLoadedLevelIndex(); }
ScriptString* Application_get_loadedLevelName() { return NewString(GetLoadedLevelName()); }
int32_t Application_get_levelCount() { return BuildSettingsInstance().GetLevelCount(); }

// A script AsyncOperation holding one reference to a queued level load; null
// when the level cannot be resolved (the resolution reported why).
ScriptObject* Application_LoadLevelAsync(ScriptString* levelName, int32_t levelIndex, int32_t additive,
                                         int32_t mustCompleteNextFrame)
{
    const CoreString name(ScriptStringToUtf8(levelName).c_str());
    CoreString levelPath;
    CoreString assetPath;
    int index = levelIndex;
    if (!ResolveLevelPaths(name, levelIndex, levelPath, assetPath, index))
        return nullptr;
    PreloadLevelOperation* operation =
        CreateLoadLevelOperation(levelPath, assetPath, index, additive != 0 ? 1 : 0, mustCompleteNextFrame != 0);
    ScriptObject* wrapper = ScriptApi::NewObject(ScriptingManagerInstance().GetCommonClasses().asyncOperation);
    if (wrapper == nullptr)
    {
        // No script object can hold the reference: the load goes on unobserved.
        operation->DropReference();
        return nullptr;
    }
    static_cast<OrvaneEngine::AsyncOperation*>(wrapper)->m_Ptr = static_cast<AsyncOperation*>(operation);
    return wrapper;
}

// ---- Platform requests ----

// Nothing is called in the player; the request is logged.
void Application_Internal_ExternalCall(ScriptString* script)
{
    const std::string text = ScriptStringToUtf8(script);
    LogString(PrintfToString("External Call: %s", text.c_str()).c_str());
}

// Recorded; in a window the desktop opens web and mail URLs (URLOpener.h).
void Application_OpenURL(ScriptString* url) { GetURLOpener().Open(ScriptStringToUtf8(url)); }

// Stored with the player, which hands it to the host's display link.
void Application_set_targetFrameRate(int32_t rate)
{
    SetTargetFrameRate(rate);
}

// ---- Script log callback ----

// Hands a log entry to the script side; nothing while no script manager exists.
void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type)
{
    if (ScriptingManagerObject() == nullptr)
        return;
    ScriptingInvocation invocation(ScriptingManagerInstance().GetCommonClasses().callLogCallback);
    invocation.arguments.AddString(message);
    invocation.arguments.AddString(stackTrace);
    invocation.arguments.AddInt(static_cast<int32_t>(type));
    invocation.Invoke();
}

void Application_SetLogCallbackDefined(int32_t defined, int32_t threaded)
{
    SetScriptLogCallback(defined != 0 ? &ForwardLogToScripts : nullptr, threaded != 0);
}

// ---- User authorization ----

void Application_ReplyToUserAuthorizationRequest(int32_t reply, int32_t remember)
{
    ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
}

int32_t Application_GetUserAuthorizationRequestMode_Internal() { return GetUserAuthorizationState().pendingMode; }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::Quit", &Application_Quit);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_loadedLevel", &Application_get_loadedLevel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_loadedLevelName", &Application_get_loadedLevelName);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::LoadLevelAsync", &Application_LoadLevelAsync);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_levelCount", &Application_get_levelCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_isPlaying", &Application_get_isPlaying);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_isEditor", &Application_get_isEditor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_platform", &Application_get_platform);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_isWebPlayer", &Application_get_isWebPlayer);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_dataPath", &Application_get_dataPath);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_persistentDataPath", &Application_get_persistentDataPath);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_temporaryCachePath", &Application_get_temporaryCachePath);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_absoluteURL", &Application_get_absoluteURL);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::Internal_ExternalCall", &Application_Internal_ExternalCall);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_orvaneVersion", &Application_get_orvaneVersion);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::OpenURL", &Application_OpenURL);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::set_targetFrameRate", &Application_set_targetFrameRate);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_systemLanguage", &Application_get_systemLanguage);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::SetLogCallbackDefined", &Application_SetLogCallbackDefined);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::get_internetReachability", &Application_get_internetReachability);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::ReplyToUserAuthorizationRequest",
                       &Application_ReplyToUserAuthorizationRequest);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Application::GetUserAuthorizationRequestMode_Internal",
                       &Application_GetUserAuthorizationRequestMode_Internal);
