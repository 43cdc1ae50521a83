/*
 * Brings the player up, carries pause, focus and quit requests to scripts and managers, and takes
 * everything down again. Start-up runs in order: InitializePlayerRuntime,
 * PlayerInitEngineNoGraphics, which checks the data files and loads the settings managers, then
 * PlayerInitEngineGraphics, which loads the global managers. One static PlayerState carries the
 * pause state, the start-up flags and the owned persistent manager between these calls.
 * ShutdownPlayer first asks the scripts through RequestPlayerQuit and, if they agree, tears down
 * in roughly the reverse order, with CleanupPlayerRuntime as the last step at process exit.
 */
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/player/PlayerRuntime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Platform/Foundation/PlayerPrefs.h"
#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/logging/LogListeners.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EngineHookList.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/utility/CursorState.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/core/utility/VersionNumber.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/HardwareStatsReport.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/Screenshot.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/sound/IAudio.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/TempRenderTexturePool.h"

namespace {

// The temporary texture pool's derived sizes: the current camera's pixel
// rectangle, rounded to whole pixels.
bool CurrentCameraPixelSize(int& width, int& height)
{
    CameraRegistry* cameras = CurrentCameraRegistry();
    const Camera* camera = cameras != nullptr ? cameras->GetCurrentCamera() : nullptr;
    // On false, width and height are left untouched, so the caller must not use them.
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->ComputePixelRect();
    // Rounds to nearest: a width of 319.5 becomes 320, where a plain cast would give 319.
    width = static_cast<int>(std::lround(rect.width));
    height = static_cast<int>(std::lround(rect.height));
    return true;
}

constexpr const char* kMainDataFileName = "mainData";
constexpr size_t kMainThreadTempAllocatorSize = 512 * 1024;
constexpr int32_t kRuntimePlatform = 8;
// Data built by releases up to this one gets no focus messages.
constexpr const char* kFocusMessagesAfterVersion = "0.9.0";
// A single bit of the hide flags: flags of 5 contain it (5 & 4 = 4), flags of 3 do not (3 & 4 =
// 0).
constexpr uint32_t kHideDontSave = 4;

// The player's process-wide state. A pauseState of 0 means running, and any other value pauses the
// audio; only 2 is announced to scripts as a pause.
struct PlayerState {
    int32_t pauseState = 0;
    bool runtimeInitialised = false;
    // Empty until SetPlayerFocus first runs with the build settings loaded; the answer is then
    // kept.
    std::optional<bool> focusMessagesEnabled;
    // Makes InitializeEngineGraphics run once and tells CleanupEngine whether there is a job
    // scheduler to destroy.
    bool engineGraphicsInitialised = false;
    CoreString dataFolder;
    // Owned: created by PlayerInitEngineNoGraphics and deleted by ShutdownPlayer.
    PathNamePersistentManager* persistentManager = nullptr;
};

PlayerState& State()
{
    static PlayerState state;
    return state;
}

void Broadcast(const InternalMessageId& message, MessagePayload payload)
{
    BroadcastToActiveGameObjects(message, payload);
}

// Returns null while the slot is empty, which lets RequestPlayerQuit work before the managers are
// loaded.
InputManager* LoadedInputManager()
{
    Object* object = ManagerObjectFromSlot(kInputManagerSlot);
    return object == nullptr ? nullptr : static_cast<InputManager*>(object);
}

void RunTeardownAtExit()
{
    CleanupPlayerRuntime();
}

// ---- Data files ----

// Why the file at the path cannot be read: empty when it is a regular file
// that opens for reading.
std::string FileReadProblem(const char* path)
{
    struct stat info;
    if (::stat(path, &info) != 0)
        return std::strerror(errno);
    // A directory can be opened with O_RDONLY, so the open below would not reveal it.
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    // Tested before opening, since opening a FIFO for reading would block until a writer appeared.
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    // The trial open catches what stat cannot, such as missing read permission. The descriptor is
    // closed at once; only the result matters.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

bool IsMissing(const char* path)
{
    struct stat info;
    // Only ENOENT counts as missing. A failure such as EACCES gives false, so
    // DefaultResourcesProblem goes on and reports it instead of treating the file as absent.
    return ::stat(path, &info) != 0 && errno == ENOENT;
}

// What stops the player before it loads the data folder's main file: empty
// when that file can be read.
std::string MainDataProblem(const CoreString& dataFolder)
{
    const CoreString folder = AbsolutePath(dataFolder);
    const CoreString file = JoinPath(folder, kMainDataFileName);
    struct stat info;
    if (::stat(file.c_str(), &info) != 0) {
        // Not there (nor the folder): no data. Otherwise the folder is in the
        // way: not a folder, or one that cannot be searched.
        if (errno == ENOENT)
            return "No mainData file was found, quitting player!";
        return PrintfToString("The data folder \"%s\" cannot be read: %s", folder.c_str(), std::strerror(errno)).c_str();
    }
    const std::string problem = FileReadProblem(file.c_str());
    if (problem.empty())
        return {};
    // The text is copied into the returned string before the temporary that owns it is destroyed
    // at the end of the statement.
    return PrintfToString("The mainData file \"%s\" cannot be read: %s", file.c_str(), problem.c_str()).c_str();
}

// What makes the default resources file unusable: empty when it opens as a
// serialized file, and when the data has none (its built-in assets are then
// reported missing one by one as they are asked for).
std::string DefaultResourcesProblem(PersistentManager& manager, const CoreString& path)
{
    const CoreString file = AbsolutePath(path);
    if (IsMissing(file.c_str()))
        return {};
    std::string problem = FileReadProblem(file.c_str());
    // A file the loader refuses has been reported with the loader's reason.
    if (problem.empty() && manager.GetObjectFile(BuiltinResourceTable::kDefaultResourcesPath) == nullptr)
        problem = "its contents were refused";
    if (problem.empty())
        return {};
    return PrintfToString("The resources file \"%s\" cannot be read: %s", file.c_str(), problem.c_str()).c_str();
}

// ---- Object cleanup passes ----

LabeledArray<InstanceID> LiveInstanceIDs()
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
    return ids;
}

// Works on a snapshot of ids and looks each one up again, because a visit may destroy other
// objects in the list. With ids 10, 12 and 14, if visiting 10 also frees 12, the lookup of 12
// gives null and the walk goes on to 14. Objects created during the walk are not visited.
template <class Visit>
void ForEachLiveObject(Visit visit)
{
    for (InstanceID id : LiveInstanceIDs())
        if (Object* object = Object::FindInstanceID(id))
            visit(*object);
}

bool IsGameManager(const Object& object)
{
    return Object::IsDerivedFrom(object.GetClassID(), ClassIDs::GameManager);
}

void DestroyGameObjects(bool keepDontSave)
{
    ForEachLiveObject([keepDontSave](Object& object) {
        // Persistent game objects are passed over here and left to DestroyPlainObjects, which has
        // no such test.
        if (object.IsPersistent() || object.GetClassID() != ClassIDs::GameObject)
            return;
        if (keepDontSave && (object.GetHideFlags() & kHideDontSave) != 0)
            return;
        DestroyGameObject(static_cast<GameObject*>(&object));
    });
}

// Takes every remaining object except game managers, which must stay reachable through their slots
// until DestroyGlobalManagersFromSlotOne removes them.
void DestroyPlainObjects(bool keepDontSave)
{
    ForEachLiveObject([keepDontSave](Object& object) {
        if (IsGameManager(object))
            return;
        if (keepDontSave && (object.GetHideFlags() & kHideDontSave) != 0)
            return;
        DestroyObjectAndFree(&object);
    });
}

// Goes from the highest slot down and stops at 1, so slot 0 is not touched and its manager lives
// until the final sweep in CleanupEngineObjects.
void DestroyGlobalManagersFromSlotOne()
{
    PersistentManager* persistentManager = PersistentManagerInstance();
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot) {
        Object* manager = ManagerObjectFromSlot(slot);
        if (manager == nullptr)
            continue;
        // Detaching needs the instance id, so it happens while the manager still exists.
        if (persistentManager != nullptr)
            persistentManager->DetachObject(manager->GetInstanceID(), 0);
        // The slot is emptied before the object is freed, so a lookup made during destruction
        // finds null and not a half-destroyed manager.
        SetManagerSlot(slot, nullptr);
        DestroyObjectAndFree(manager);
    }
}

}  // namespace

// ---- Start-up ----

void InitializePlayerRuntime()
{
    PlayerState& state = State();
    if (state.runtimeInitialised)
        return;
    // The thread id and the 512 KB (524288 byte) temporary allocator are set up before the
    // callbacks, which run with both in place.
    SetMainThreadID();
    GetAllocationManager().ThreadInitialize(kMainThreadTempAllocatorSize);
    RunRuntimeInitCallbacks();
    // State() has been called above, so its static was built before this registration. Exit
    // handlers and static destructors run in reverse order, so the teardown still finds the state
    // alive.
    std::atexit(&RunTeardownAtExit);
    state.runtimeInitialised = true;
}

void CleanupPlayerRuntime()
{
    PlayerState& state = State();
    if (!state.runtimeInitialised)
        return;
    // Cleared first, so the exit handler does nothing after an explicit call, and a nested call
    // returns at once.
    state.runtimeInitialised = false;
    // A process that ends without the player's shutdown (an exit from a test,
    // a host that never quit) can still have the loading thread allocating:
    // it stops before the heaps it uses are torn down.
    DestroyPreloadManager();
    RunRuntimeCleanupCallbacks();
    state.dataFolder.clear();
    // Maintenance and thread cleanup come last, because the steps above may still allocate or free
    // memory.
    GetAllocationManager().FrameMaintenance(true);
    GetAllocationManager().ThreadCleanup();
}

// Prints the reason and returns false at the first step that fails. The main data check comes
// before anything is created, so that failure leaves no engine state behind. After a later failure
// the persistent manager stays in the state, where ShutdownPlayer finds and deletes it.
bool PlayerInitEngineNoGraphics(const CoreString& dataFolder, const CoreString& applicationFolder)
{
    PlayerState& state = State();
    if (const std::string problem = MainDataProblem(dataFolder); !problem.empty()) {
        ConsolePrint("%s\n", problem.c_str());
        return false;
    }
    // Preference and screenshot writes that a kill cut short leave their
    // temporary files behind.
    RemoveStaleTemporaryFiles(GetDocumentsFolder());
    RemoveStaleTemporaryFiles(GetCachesFolder());
    state.persistentManager = new PathNamePersistentManager();
    SetPersistentManagerInstance(state.persistentManager);
    state.dataFolder = dataFolder;
    // With a data folder of "/app/Data" the short name leads to "/app/Data/mainData". The remaps
    // must precede the first GetObjectFile, since later loads use only the short names.
    state.persistentManager->RemapPathName("mainData", JoinPath(dataFolder, kMainDataFileName));
    const CoreString resourcesFile = applicationFolder + "/" + "Data/orvane default resources";
    state.persistentManager->RemapPathName("library/orvane default resources", resourcesFile);
    state.persistentManager->RemapPathName(CoreString("resources/orvane_builtin_extra"),
                                           "Resources/orvane_builtin_extra");

    // Classes must be registered before the settings managers can be created from the data file
    // below.
    if (!InitializeEngine()) {
        ConsolePrint("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // The settings managers come from the main data file, which must open.
    state.persistentManager->GetObjectFile(kMainDataFileName);
    const CoreString error = PreloadSettingsManagers(kMainDataFileName);
    if (!error.empty()) {
        ConsolePrint("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    // The data draws with the built-in shaders of the resources file: a data
    // folder whose file cannot be read is not played without them.
    if (const std::string problem = DefaultResourcesProblem(*state.persistentManager, resourcesFile);
        !problem.empty()) {
        ConsolePrint("%s\n", problem.c_str());
        return false;
    }
    return true;
}

// Sets up what needs no graphics. The class list and registration come first, as the manager ids
// and class callbacks build on them. The screen manager and the texture pool exist before the
// class callbacks run, and the camera registry is looked up only after them. The message registry
// is created here but built in InitializeEngineGraphics.
bool InitializeEngine()
{
    SetMainThreadID();
    RegisterClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeManagerClassIDs();
    ScreenManager& screen = CreateScreenManager();
    CreateTempRenderTexturePool();
    // The pool keeps a function rather than a size, so it can follow whichever camera is current
    // when a size is needed.
    CurrentTempRenderTexturePool()->SetCameraSizeSource(&CurrentCameraPixelSize);
    CallClassInitCallbacks();
    CreateIMGUIManager();
    // The cameras' window is the screen the platform starts with.
    if (CameraRegistry* cameras = CurrentCameraRegistry())
        cameras->SetWindowRect(Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight())));
    ScriptApi::SetExceptionLogger(&LogScriptExceptionCallback);
    return true;
}

bool InitializeEngineGraphics()
{
    PlayerState& state = State();
    // A repeated call reports success without creating a second job scheduler or running the
    // callbacks again.
    if (state.engineGraphicsInitialised)
        return true;
    ConsolePrint("Initialize engine version: %s\n", EngineVersionString());
    CreateJobScheduler();
    CallClassGraphicsInitCallbacks();
    BuildMessageRegistry();
    BuiltinResourcesInstance().Fill();
    Shader::GetDefault();
    // Set before the hooks run, so a hook that calls back into this function returns at once.
    state.engineGraphicsInitialised = true;
    GetEngineHookLists()[kHookGraphicsInitialized].Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics()) {
        ConsolePrint("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // An empty string means the GPU is supported. The check follows the engine's graphics start-up
    // but comes before the global managers are loaded.
    if (const std::string gpuError = CheckGraphicsCapsSupported(GetGraphicsCaps()); !gpuError.empty()) {
        ConsolePrint("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    HardwareStatsReport();
    const CoreString error = LoadGlobalManagers(kMainDataFileName);
    if (!error.empty()) {
        ConsolePrint("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

// ---- Pause, focus, quit ----

// From 2 the state never drops to 1; nothing is stored before the build
// settings are loaded. 2 and 0 are announced with "OnApplicationPause".
void SetPlayerPause(int32_t state)
{
    // For example, 0 to 1 pauses the audio without a message, 1 to 2 broadcasts true, 2 to 1 is
    // ignored, and 2 to 0 resumes the audio and broadcasts false.
    PlayerState& player = State();
    if (state == player.pauseState || (player.pauseState == 2 && state == 1))
        return;
    if (!HasManagerInSlot(kBuildSettingsSlot))
        return;
    // Requested on every accepted change, for pausing and resuming alike.
    if (HasManagerInSlot(kTimeManagerSlot))
        TimeManagerInstance().RequestResync();
    // Stored before the broadcast, so a script handler that leads to GetPlayerPause reads the new
    // state.
    player.pauseState = state;
    if (IAudio* audio = AudioInterface())
        audio->SetPause(state != 0);
    if (state == 2) {
        ScreenManager& screen = ScreenManagerInstance();
        screen.SetCursorInsideWindow(false);
        screen.SetAllowCursorLock(false);
        Broadcast(kOnApplicationPause, MessagePayload::FromBool(true));
    } else if (state == 0) {
        Broadcast(kOnApplicationPause, MessagePayload::FromBool(false));
    }
}

int32_t GetPlayerPause()
{
    return State().pauseState;
}

void SetPlayerFocus(bool focused)
{
    PlayerState& player = State();
    if (!HasManagerInSlot(kBuildSettingsSlot))
        return;
    // Decided here rather than at start-up because the data version is known only once the build
    // settings are loaded. The comparison is strict: version 0.9.0 itself gets no messages.
    if (!player.focusMessagesEnabled.has_value())
        player.focusMessagesEnabled =
            BuildSettingsInstance().GetDataVersion() > VersionStringToNumber(kFocusMessagesAfterVersion);
    if (*player.focusMessagesEnabled)
        Broadcast(kOnApplicationFocus, MessagePayload::FromBool(focused));
}

// Returns true when the player may quit. Without player settings there is nothing to ask, so the
// answer is yes. Otherwise the input manager's quit flag is the ballot: it is raised, the quit
// message goes out, and code that clears the flag meanwhile refuses the quit. With force, or
// without an input manager, the flag is not consulted.
bool RequestPlayerQuit(bool force)
{
    if (!HasManagerInSlot(kPlayerSettingsSlot))
        return true;
    InputManager* input = LoadedInputManager();
    if (input != nullptr)
        input->SetQuitRequested(true);
    Broadcast(kOnApplicationQuit, MessagePayload());
    // The network managers are told before the flag is read, so they hear of a quit that is then
    // refused.
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot}) {
        if (GameManager* manager = ManagerFromSlot(slot))
            manager->NetworkOnApplicationQuit();
    }
    if (!force && input != nullptr && !input->GetQuitRequested())
        return false;
    // The cursor is released only once the quit stands; a refused quit leaves its settings alone.
    ScreenManager& screen = ScreenManagerInstance();
    screen.SetShowCursor(true);
    screen.SetCursorInsideWindow(false);
    screen.SetLockCursor(false);
    screen.SetAllowCursorLock(false);
    // Uses the existing manager only, so quitting does not create one. It is stopped here and
    // destroyed by ShutdownPlayer.
    if (PreloadManager* preload = ExistingPreloadManager())
        preload->Stop();
    return true;
}

bool ShutdownPlayer(bool cleanupEngine, bool force)
{
    PlayerState& player = State();
    // Written directly instead of through SetPlayerPause, so no pause message is sent and the
    // audio is not touched. A refused quit puts it back to 0, whatever it was before.
    player.pauseState = 2;
    if (!RequestPlayerQuit(force)) {
        player.pauseState = 0;
        return false;
    }
    // Loading ends before the objects and the persistent manager it may use are destroyed.
    DestroyPreloadManager();
    ReleaseStatsRequest();
    // Saving after the quit message keeps preferences that scripts wrote in their quit handlers.
    PlayerPrefs::Save();
    ShutdownInput();
    if (cleanupEngine)
        CleanupEngine();
    // Deleted after CleanupEngine, which still detaches managers through it. The global pointer is
    // cleared first, so nobody can reach the manager while it is being deleted.
    if (player.persistentManager != nullptr) {
        SetPersistentManagerInstance(nullptr);
        delete player.persistentManager;
        player.persistentManager = nullptr;
    }
    return true;
}

// ---- Cleanup ----

void CleanupEngine()
{
    // The cache's meshes go before every other object does.
    TextMeshCache::Clear();
    // Objects go while the message registry, the shaders' shared state and the class data are
    // still there; these are released in the steps that follow.
    CleanupEngineObjects();
    DestroyIMGUIManager();
    CleanupBuiltinTextures();
    DestroyTempRenderTexturePool();
    Shader::CleanupAtShutdown();
    DestroyMessageRegistry();
    CallClassCleanupCallbacks();
    // The scheduler is created only by InitializeEngineGraphics, so a start-up that stopped
    // earlier has none to destroy.
    if (State().engineGraphicsInitialised)
        DestroyJobScheduler();
    DestroyCursorState();
    ReleaseScreenManager();
    ReleaseLogListeners();
}

void CleanupEngineObjects()
{
    // Empties the pool but keeps it; CleanupEngine destroys the pool itself once the objects are
    // gone.
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool())
        pool->DestroyAll();
    // Two passes: the first spares objects flagged with kHideDontSave, the second takes those too.
    // Ordinary objects thus go while the flagged ones still exist; the plain objects below follow
    // the same pattern.
    DestroyGameObjects(true);
    DestroyGameObjects(false);
    Object::LockRegistry();
    Object::UnlockRegistry();
    DestroyPlainObjects(true);
    DestroyPlainObjects(false);
    DestroyGlobalManagersFromSlotOne();
    // The last sweep takes whatever is left, including a manager in slot 0. If the object is the
    // player settings, its slot is emptied first so that it does not keep a dangling pointer.
    ForEachLiveObject([](Object& object) {
        if (Object* manager = ManagerObjectFromSlot(kPlayerSettingsSlot); manager == &object)
            SetManagerSlot(kPlayerSettingsSlot, nullptr);
        DestroyObjectAndFree(&object);
    });
    // Materials a pass could not destroy give their property sheets back.
    LabeledArray<InstanceID> materials{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Object::FindInstanceIDsOfClass(ClassIDs::Material, &materials, false);
    for (InstanceID id : materials)
        if (auto* material = PPtr<Material>::Resolve(id))
            material->ReleasePropertySheet();
    FinishScreenshots();
}

// ---- Queries ----

const CoreString& GetPlayerDataFolder()
{
    // Refers to the live state, not a copy: empty until PlayerInitEngineNoGraphics has accepted
    // the data folder, and emptied again by CleanupPlayerRuntime.
    return State().dataFolder;
}

int32_t CurrentRuntimePlatform()
{
    return kRuntimePlatform;
}

const char* EngineVersionString()
{
    return ObjectFile::EngineVersion();
}
