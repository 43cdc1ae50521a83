#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/SystemLanguage.h"

namespace OrvaneEngine {

// The running player: its state and folders, the levels of the build, quitting
// and the log handler. All static.
class Application : public ScriptObject {
public:
    // A script log handler: it receives the message, its stack trace and the
    // log type (0 error, 1 assert, 2 warning, 3 log, 4 exception).
    class LogHandler : public DelegateType<LogHandler, ScriptString*, ScriptString*, int32_t> {};

    // Asks the player to quit after this frame.
    static void Quit();

    // ---- State ----
    static bool get_isPlaying();
    static bool get_isEditor();
    // The runtime platform code.
    static int32_t get_platform();
    static bool get_isWebPlayer();
    static ScriptString* get_orvaneVersion();
    static ScriptString* get_absoluteURL();
    // 0 not reachable, 1 over the cellular network, 2 over the local network.
    static int32_t get_internetReachability();
    // Frames per second the display should aim for.
    static void set_targetFrameRate(int32_t rate);
    // The language the device is set to; Unknown when it has no number.
    static SystemLanguage get_systemLanguage();

    // ---- Folders ----
    static ScriptString* get_dataPath();
    static ScriptString* get_persistentDataPath();
    static ScriptString* get_temporaryCachePath();

    // ---- Levels ----
    // The build index of the loaded level (negative outside the build list).
    static int32_t get_loadedLevel();
    static ScriptString* get_loadedLevelName();
    static int32_t get_levelCount();
    // Loads a level in the background; null when there is no such level.
    static AsyncOperation* LoadLevelAsync(ScriptString* levelName);
    static AsyncOperation* LoadLevelAsync(int32_t index);
    static AsyncOperation* LoadLevelAdditiveAsync(ScriptString* levelName);
    static AsyncOperation* LoadLevelAdditiveAsync(int32_t index);

    // ---- Platform requests ----
    static void ExternalCall(ScriptString* functionName);
    static void OpenURL(ScriptString* url);

    // ---- Log handler ----
    // From any thread: the handler (its whole invocation list) receives every
    // engine log entry, on the main thread; null removes it and the engine's
    // hook with it.
    static void RegisterLogHandler(LogHandler* handler);
    // Called by the engine for each entry while a handler is registered;
    // nothing while none is.
    static void CallLogCallback(ScriptString* logString, ScriptString* stackTrace, int32_t type);

    // ---- User authorization ----
    static void ReplyToUserAuthorizationRequest(bool reply, bool remember = false);
    static int32_t GetUserAuthorizationRequestMode_Internal();

private:
    static AsyncOperation* LoadLevelAsync(ScriptString* levelName, int32_t index, bool additive,
                                          bool mustCompleteNextFrame);
    static void Internal_ExternalCall(ScriptString* script);
    static void SetLogCallbackDefined(bool defined, bool threaded);

    ORVANE_SCRIPT_ACCESS;

    // Read and written with full barriers: it is set from any script thread.
    static LogHandler* s_LogHandler;
};

}  // namespace OrvaneEngine
