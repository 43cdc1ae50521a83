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
    // Whether the platform code is that of a mobile device (8, 11, 21, 22, 23).
    static bool get_runsOnMobilePlatform();
    // The same question, as the on-screen keyboard's users ask it.
    static bool get_isHandheldPlatform();
    // Whether the code is one of the handheld platforms' codes above.
    static bool IsHandheldPlatformCode(int32_t platform);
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
    // Loads the level by build index or by name so that it is done by the next
    // frame; nothing is returned to wait on.
    static void LoadLevelImmediate(int32_t index);
    static void LoadLevelImmediate(ScriptString* name);
    // Loads a level in the background; null when there is no such level.
    static AsyncOperation* LoadLevelAsync(ScriptString* levelName);
    // The level by name, or by index when the name is null (index -1 with a
    // name); additive keeps the loaded levels; mustCompleteNextFrame finishes
    // the load by the next frame. Null when there is no such level.
    static AsyncOperation* LoadLevelAsync(ScriptString* levelName, int32_t index, bool additive,
                                          bool mustCompleteNextFrame);

    // ---- Platform requests ----
    // Hands the script text to the page hosting the player, ";" appended when
    // it does not end with one (an empty text is passed as it is); this player
    // has no page and only logs it. A null script raises
    // "System"."NullReferenceException".
    static void EvaluateExternalScript(ScriptString* script);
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
    // The modes of the authorization request waiting for a reply; 0 when none.
    static int32_t GetUserAuthorizationRequestMode();
    static int32_t GetUserAuthorizationRequestMode_Internal();

private:
    static void Internal_ExternalCall(ScriptString* script);
    static void SetLogCallbackDefined(bool defined, bool threaded);

    ORVANE_SCRIPT_ACCESS;

    // Read and written with full barriers: it is set from any script thread.
    static LogHandler* s_LogHandler;
};

}  // namespace OrvaneEngine
