/*
 * Keeps a connection for each registered screen, holding its window, view and rendering surface,
 * and drives them all through the frame on Metal or OpenGL ES. A surface comes about in steps: the
 * view, then the API's record, then RecreateSurface, which compares the stored parameters with the
 * new ones and rebuilds the parts affected. A resolution requested for a display waits in its
 * connection until Present has shown the current picture. The engine calls in through
 * EngineFunctions, which the manager registers once its screens are known, and
 * EnsureDisplaySurface makes a missing view or surface on demand. When screens come and go, the
 * list changes first and the engine is then sent the new one.
 */
#include "Classes/Orvane/DisplayManager.h"

#include <algorithm>
#include <cmath>

#include "Classes/OrvaneAppController.h"
#include "Classes/Orvane/GlesHelper.h"
#include "Classes/Orvane/MetalHelper.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/OpenGLES/GLESContext.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/DisplayView.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerSurfaceBridges.h"

namespace {

constexpr const char* kAssertFile = "Classes/Orvane/DisplayManager";

// A function-local static is made at first use, so the holder does not depend on the
// initialization order of other globals. After Destroy it is merely empty, and Instance can fill
// it again.
std::unique_ptr<DisplayManager>& TheManager()
{
    static std::unique_ptr<DisplayManager> manager;
    return manager;
}

bool IsMetal(const OrvaneDisplaySurfaceBase* surface)
{
    return surface->api == kApiMetal;
}

// The cast is unchecked here and in AsMTL: callers look at api first, which InitRendering sets to
// match the type it allocated.
OrvaneDisplaySurfaceGLES* AsGLES(OrvaneDisplaySurfaceBase* surface)
{
    return static_cast<OrvaneDisplaySurfaceGLES*>(surface);
}

OrvaneDisplaySurfaceMTL* AsMTL(OrvaneDisplaySurfaceBase* surface)
{
    return static_cast<OrvaneDisplaySurfaceMTL*>(surface);
}

// Whether the on-screen buffer exists: OpenGL ES its framebuffer; Metal the
// frame's drawable texture (none outside a frame).
bool HasOnScreenBuffer(OrvaneDisplaySurfaceBase* surface)
{
    return IsMetal(surface) ? AsMTL(surface)->drawableTex != nullptr : AsGLES(surface)->systemFB != 0;
}

// Handles are the DisplayScreen pointers sent to the engine by UpdateDisplayListInOrvane; null
// stands for the main screen.
DisplayScreen* ScreenOfHandle(void* screen)
{
    return screen != nullptr ? static_cast<DisplayScreen*>(screen) : &DisplayScreen::Main();
}

}  // namespace

SurfaceFeatures& SurfaceFeatureFlags()
{
    static SurfaceFeatures features;
    return features;
}

// ---- DisplayConnection ----

DisplayConnection::DisplayConnection(DisplayScreen& screen) : m_Screen(&screen)
{
    // The mode is switched before its size is read, so m_ScreenSize describes the preferred mode
    // until a view exists and UpdateScreenSize takes over.
    screen.SetCurrentModeToPreferred();
    screen.SetOverscanCompensation(2);
    m_ScreenSize = screen.CurrentModeSize();
}

namespace {

// Destroys the record's system surface, rendering surface, shared depth
// buffer and engine surfaces, in that order, then the record.
void ReleaseSurfaceMTL(OrvaneDisplaySurfaceMTL* surface)
{
    DestroySystemRenderingSurfaceMTL(surface);
    DestroyRenderingSurfaceMTL(surface);
    DestroySharedDepthbufferMTL(surface);
    DestroyEngineRenderSurfacesMTL(surface);
    // The layer belongs to the view, so the record only lets go of it.
    surface->layer = nullptr;
    surface->device = nullptr;
    // Deleted through its concrete type, so the members of the Metal record are destroyed along
    // with those of the base.
    delete surface;
}

void ReleaseSurfaceGLES(OrvaneDisplaySurfaceGLES* surface)
{
    // Once the process's context is gone, its objects went with it.
    if (surface->context != nullptr && surface->context == GLESMainContext()) {
        // GL deletes act on the current context, so the surface's own must be current while they
        // run. The guard's scope closes before the record forgets the context.
        ScopedContextGuard guard(surface);
        DestroySystemRenderingSurfaceGLES(surface);
        DestroyRenderingSurfaceGLES(surface);
        DestroySharedDepthbufferGLES(surface);
        DestroyEngineRenderSurfacesGLES(surface);
    }
    surface->layer = nullptr;
    surface->context = nullptr;
    delete surface;
}

}  // namespace

DisplayConnection::~DisplayConnection()
{
    // The surface goes before the view, whose layer it draws through, and the view before the
    // window it may have been added to.
    if (m_Surface != nullptr && IsMetal(m_Surface))
        ReleaseSurfaceMTL(AsMTL(m_Surface));
    else if (m_Surface != nullptr)
        ReleaseSurfaceGLES(AsGLES(m_Surface));
    m_Surface = nullptr;
    m_OwnView.reset();
    m_Window.reset();
}

void DisplayConnection::UpdateScreenSize()
{
    // View bounds are in points and the surfaces need pixels: 375 x 667 at a native scale of 2
    // gives 750 x 1334. The view must exist by now.
    const DisplaySize bounds = m_View->Layer().bounds;
    const auto scale = static_cast<float>(m_Screen->NativeScale());
    m_ScreenSize = {bounds.width * scale, bounds.height * scale};
}

DisplayConnection& DisplayConnection::CreateView(bool forRendering)
{
    return CreateView(forRendering, true);
}

DisplayConnection& DisplayConnection::CreateView(bool forRendering, bool showRightAway)
{
    // A second call changes nothing, so a different forRendering or showRightAway has no effect
    // once there is a view.
    if (m_View != nullptr)
        return *this;
    const DisplaySize bounds = m_Screen->Bounds();
    m_Window = std::make_unique<DisplayWindow>(bounds);
    m_Window->SetScreen(m_Screen);
    DisplayView::Kind kind = DisplayView::Kind::Plain;
    // The main screen gets the Main kind even when forRendering is set; the flag matters only for
    // the other screens.
    if (m_Screen->IsMain())
        kind = DisplayView::Kind::Main;
    else if (forRendering)
        kind = DisplayView::Kind::Rendering;
    m_OwnView = std::make_unique<DisplayView>(kind, bounds);
    m_View = m_OwnView.get();
    m_View->SetContentScale(static_cast<float>(m_Screen->NativeScale()));
    UpdateScreenSize();
    // Otherwise the view stays outside the window and the caller has to add it: ShouldShowWindow
    // changes only the window's visibility and screen.
    if (showRightAway) {
        m_Window->AddSubview(*m_View);
        m_Window->MakeKeyAndVisible();
    }
    return *this;
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    if (m_Window == nullptr)
        return;
    m_Window->SetHidden(!show);
    // A hidden window is also taken off its screen, so showing it has to assign the screen again.
    m_Window->SetScreen(show ? m_Screen : nullptr);
}

void DisplayConnection::InitRendering()
{
    // RecreateSurface calls this each time; the early return keeps the existing record, and with
    // it the API chosen at the first call.
    if (m_Surface != nullptr)
        return;
    if (m_View == nullptr)
        HandleAssertionFailure(kAssertFile, __LINE__, "_view != nil");
    const int api = OrvaneSelectedRenderingAPI();
    if (api == kApiMetal) {
        auto* surface = new OrvaneDisplaySurfaceMTL{};
        // The view draws through a Metal layer of its pixel size.
        surface->layer = &m_View->UseMetalLayer();
        surface->device = SelectedMetalDevice();
        // Without a device the record is still made, just without a command queue.
        if (surface->device != nullptr)
            surface->commandQueue = surface->device->newCommandQueue();
        m_Surface = surface;
    } else {
        auto* surface = new OrvaneDisplaySurfaceGLES{};
        surface->layer = m_View != nullptr ? &m_View->Layer() : nullptr;
        surface->context = CreateSurfaceContext(GLESMainContext());
        m_Surface = surface;
    }
    // Every later cast of m_Surface rests on this tag, so it must match the record allocated
    // above.
    m_Surface->api = api;
}

namespace {

// Which of the rebuild steps the new parameters call for.
struct SurfaceChanges {
    bool system = false;
    bool rendering = false;
    bool depth = false;
    bool engine = false;
};

// Has to run before StoreSurfaceParams, which overwrites the old values compared here.
SurfaceChanges CompareSurface(const OrvaneDisplaySurfaceBase& old, const RenderingSurfaceParams& params,
                              uint32_t screenW, uint32_t screenH, bool onScreenBufferExists)
{
    const bool sizeChanged = old.systemW != screenW || old.systemH != screenH;
    // Without multisampling support the stored count is 0, so comparing it with a request of 4
    // would call for a rebuild on every call.
    const bool msaaChanged = SurfaceFeatureFlags().msaaSupported && old.msaaSamples != params.msaaSampleCount;
    const bool cacheChanged = (old.useCVTextureCache != 0) != params.useCVTextureCache;
    const bool depthChanged = (old.use24bitDepth != 0) != params.use24bitDepth;
    // A side of 0 or less means the screen's own size. With a system width of 1920 and a target of
    // 1280, a request of -1 counts as a change back to 1920; if the target is already 1920, it
    // does not.
    const bool targetWChanged = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) != old.targetW
                                                   : old.systemW != old.targetW;
    const bool targetHChanged = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) != old.targetH
                                                   : old.systemH != old.targetH;
    const bool targetChanged = targetWChanged || targetHChanged;
    SurfaceChanges changes;
    // On Metal there is no drawable outside a frame, so a call made then rebuilds the system and
    // engine surfaces even with equal parameters.
    changes.system = sizeChanged || !onScreenBufferExists;
    changes.rendering = msaaChanged || cacheChanged || sizeChanged || targetChanged;
    // The depth buffer has to match the color target in size and sample count, so it follows those
    // changes too; a texture cache change alone leaves it.
    changes.depth = msaaChanged || depthChanged || sizeChanged || targetChanged;
    // Surfaces made before the engine's device existed have no engine surfaces yet.
    changes.engine = changes.rendering || changes.system || old.renderColorBuffer == nullptr;
    return changes;
}

void StoreSurfaceParams(OrvaneDisplaySurfaceBase& surface, const RenderingSurfaceParams& params, uint32_t screenW,
                        uint32_t screenH)
{
    surface.use32bitColor = params.use32bitColor;
    surface.use24bitDepth = params.use24bitDepth;
    surface.useCVTextureCache = params.useCVTextureCache;
    surface.systemW = screenW;
    surface.systemH = screenH;
    // Each side falls back on its own: 1280 and -1 on a 1920 x 1080 screen give a target of 1280 x
    // 1080.
    surface.targetW = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) : screenW;
    surface.targetH = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) : screenH;
    // Stored as 0 when unsupported, whatever was asked for, so the record tells what is really in
    // use.
    surface.msaaSamples = SurfaceFeatureFlags().msaaSupported ? params.msaaSampleCount : 0;
}

void RebuildMTL(OrvaneDisplaySurfaceMTL* surface, const SurfaceChanges& changes)
{
    // The engine's surfaces come last because they are made over the objects the earlier steps put
    // into the record.
    if (changes.system)
        CreateSystemRenderingSurfaceMTL(surface);
    if (changes.rendering)
        CreateRenderingSurfaceMTL(surface);
    if (changes.depth)
        CreateSharedDepthbufferMTL(surface);
    if (changes.engine)
        CreateEngineRenderSurfacesMTL(surface);
}

// The engine's surfaces adopt the GL objects they wrap (the OpenGL ES 3.0
// device deletes them with the surfaces), so they go before any GL object is
// replaced, and every replaced object is deleted before new ones are made: a
// name freed twice is then never a new object's. The engine surfaces are
// made again whenever a GL object was, a new depth buffer included, since
// its engine surface wraps the old name otherwise.
void RebuildGLES(OrvaneDisplaySurfaceGLES* surface, SurfaceChanges changes)
{
    // Returns before the guards, so a call that changes nothing leaves the GL context and its
    // bindings alone.
    if (!changes.system && !changes.rendering && !changes.depth && !changes.engine)
        return;
    ScopedContextGuard guard(surface);
    GLESBindingScope bindings(*surface);
    // The depth buffer goes with the system framebuffer it hangs on.
    if (changes.system)
        changes.depth = true;
    if (changes.depth)
        changes.engine = true;
    // The flags are a copy widened just above. With only depth set on entry, the engine surfaces
    // go, the depth buffer is replaced and the engine surfaces are made again, while the color
    // objects stay.
    if (changes.engine)
        DestroyEngineRenderSurfacesGLES(surface);
    if (changes.rendering)
        DestroyRenderingSurfaceGLES(surface);
    if (changes.depth)
        DestroySharedDepthbufferGLES(surface);
    if (changes.system)
        DestroySystemRenderingSurfaceGLES(surface);
    if (changes.system)
        CreateSystemRenderingSurfaceGLES(surface);
    if (changes.rendering)
        CreateRenderingSurfaceGLES(surface);
    if (changes.depth)
        CreateSharedDepthbufferGLES(surface);
    if (changes.engine)
        CreateEngineRenderSurfacesGLES(surface);
}

}  // namespace

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    // The view may have been resized since the last call, so its size is read again before the
    // comparison.
    UpdateScreenSize();
    // Fractions of a pixel are cut off: a width of 750.5 becomes 750.
    const auto screenW = static_cast<uint32_t>(m_ScreenSize.width);
    const auto screenH = static_cast<uint32_t>(m_ScreenSize.height);
    // A record fresh from InitRendering has no on-screen buffer yet, so the first call makes at
    // least the system and engine surfaces.
    const SurfaceChanges changes = CompareSurface(*m_Surface, params, screenW, screenH, HasOnScreenBuffer(m_Surface));
    StoreSurfaceParams(*m_Surface, params, screenW, screenH);
    if (IsMetal(m_Surface))
        RebuildMTL(AsMTL(m_Surface), changes);
    else
        RebuildGLES(AsGLES(m_Surface), changes);
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    if (IsMetal(m_Surface)) {
        PreparePresentMTL(AsMTL(m_Surface));
        PresentMTL(AsMTL(m_Surface));
    } else {
        PreparePresentGLES(AsGLES(m_Surface));
        PresentGLES(AsGLES(m_Surface));
    }
    // A requested size is applied only after the picture has been shown, so the buffers of a frame
    // are not replaced between its drawing and its presentation.
    if (!m_NeedRecreateSurface)
        return;
    RenderingSurfaceParams params;
    // Apart from the size, the new parameters repeat what the record holds, so a change of
    // resolution keeps the sample count and the color and depth formats.
    params.msaaSampleCount = m_Surface->msaaSamples;
    params.renderW = static_cast<int32_t>(m_RequestedRenderingSize.width);
    params.renderH = static_cast<int32_t>(m_RequestedRenderingSize.height);
    params.use32bitColor = m_Surface->use32bitColor != 0;
    params.use24bitDepth = m_Surface->use24bitDepth != 0;
    // Judged by whether a cache exists, not by the stored flag: a record with the flag set but no
    // cache counts as changed and is rebuilt without one.
    params.useCVTextureCache = m_Surface->cvTextureCache != nullptr;
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // Replaces the request by the size really used: 0 x 0 on a 1920 x 1080 screen is remembered as
    // 1920 x 1080.
    m_RequestedRenderingSize = {static_cast<double>(m_Surface->targetW), static_cast<double>(m_Surface->targetH)};
}

void DisplayConnection::RequestRenderingResolution(DisplaySize size)
{
    // Only notes the request. Several before the next Present leave just the last one, and without
    // a surface it stays pending, since Present returns early.
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

OrvaneDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    // Null means no surface has been made yet, which is no error; only asking for the wrong API's
    // record asserts.
    if (m_Surface == nullptr)
        return nullptr;
    if (IsMetal(m_Surface))
        HandleAssertionFailure(kAssertFile, __LINE__, "_surface->api != apiMetal");
    return AsGLES(m_Surface);
}

OrvaneDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    if (m_Surface == nullptr)
        return nullptr;
    if (!IsMetal(m_Surface))
        HandleAssertionFailure(kAssertFile, __LINE__, "_surface->api == apiMetal");
    return AsMTL(m_Surface);
}

// ---- The engine's display functions ----

class DisplayManager::EngineFunctions : public DisplayFunctionsHost {
public:
    // Registers this object's address with the engine, hence no copies; the destructor withdraws
    // it, so the engine holds no pointer to a dead host.
    explicit EngineFunctions(DisplayManager& manager) : m_Manager(manager) { ServeDisplayFunctions(this); }
    ~EngineFunctions() override { ServeDisplayFunctions(nullptr); }
    EngineFunctions(const EngineFunctions&) = delete;
    EngineFunctions& operator=(const EngineFunctions&) = delete;

    int DisplayCount() override { return m_Manager.DisplayCount(); }
    // Answers from the list alone and makes no view or surface, unlike the size and buffer queries
    // below.
    bool DisplayAvailable(void* screen) override { return m_Manager.DisplayAvailable(ScreenOfHandle(screen)); }

    void GetDisplaySystemSize(void* screen, int* width, int* height) override
    {
        // Asking for the size makes the view and surface if they are missing. An unregistered
        // screen yields 0 x 0, and either output pointer may be null.
        const OrvaneDisplaySurfaceBase* surface = EnsuredSurface(screen);
        if (width != nullptr)
            *width = surface != nullptr ? static_cast<int>(surface->systemW) : 0;
        if (height != nullptr)
            *height = surface != nullptr ? static_cast<int>(surface->systemH) : 0;
    }

    void GetDisplayRenderingBuffers(void* screen, void** color, void** depth) override
    {
        // The pointers are those in the record right now; a later rebuild can replace them, so
        // they should be asked for again afterwards.
        const OrvaneDisplaySurfaceBase* surface = EnsuredSurface(screen);
        if (color != nullptr)
            *color = surface != nullptr ? surface->renderColorBuffer : nullptr;
        if (depth != nullptr)
            *depth = surface != nullptr ? surface->renderDepthBuffer : nullptr;
    }

    void SetDisplayRenderingResolution(void* screen, unsigned width, unsigned height) override
    {
        DisplayConnection* connection = m_Manager.Display(ScreenOfHandle(screen));
        if (connection == nullptr)
            return;
        EnsureDisplaySurface(*connection);
        if (connection == m_Manager.MainDisplay()) {
            // The main surface follows the engine's screen resolution.
            PlayerApi::RequestResolution(width, height);
            return;
        }
        // Takes effect at the end of this display's next Present, so a size query made right away
        // still gives the old state.
        connection->RequestRenderingResolution({static_cast<double>(width), static_cast<double>(height)});
    }

    void StartFrameRenderingAllDisplays() override { m_Manager.StartFrameRendering(); }

private:
    // The display's record once its view and surface exist; null for a
    // screen that is not registered.
    OrvaneDisplaySurfaceBase* EnsuredSurface(void* screen)
    {
        DisplayConnection* connection = m_Manager.Display(ScreenOfHandle(screen));
        if (connection == nullptr)
            return nullptr;
        EnsureDisplaySurface(*connection);
        return connection->Surface();
    }

    // The manager owns this object through m_EngineFunctions, so the reference stays valid for as
    // long as the object exists.
    DisplayManager& m_Manager;
};

// ---- DisplayManager ----

void DisplayManager::Initialize()
{
    // Instance makes a manager as well, so Initialize has to come before the first use of
    // Instance.
    if (TheManager() != nullptr) {
        HandleAssertionFailure(kAssertFile, __LINE__, "[DisplayManager Initialize] called after creating handler");
    }
    TheManager().reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    // The holder is still empty while the constructor runs, so nothing called from the constructor
    // may use Instance, or it would start building a second manager.
    if (TheManager() == nullptr)
        TheManager().reset(new DisplayManager());
    return *TheManager();
}

bool DisplayManager::Exists()
{
    // Lets a caller ask without making a manager, as MainDisplayGLESContext does.
    return TheManager() != nullptr;
}

void DisplayManager::Destroy()
{
    TheManager().reset();
}

DisplayManager::DisplayManager()
{
    NotificationCenter& notifications = DefaultNotificationCenter();
    // Both observers capture this, so the destructor has to remove them. The notification's object
    // is the screen concerned.
    m_Observers[0] = notifications.AddObserver(kScreenDidConnectNotification, nullptr,
                                               [this](const NotificationCenter::Notification& notification) {
                                                   ScreenDidConnect(*static_cast<DisplayScreen*>(
                                                       const_cast<void*>(notification.object)));
                                               });
    m_Observers[1] = notifications.AddObserver(kScreenDidDisconnectNotification, nullptr,
                                               [this](const NotificationCenter::Notification& notification) {
                                                   ScreenDidDisconnect(*static_cast<DisplayScreen*>(
                                                       const_cast<void*>(notification.object)));
                                               });
    m_DisplayConnection.reserve(1);
    for (DisplayScreen* screen : ConnectedScreens())
        RegisterScreen(*screen);
    // With no screen listed, the main one is registered anyway, so the manager does not start out
    // empty.
    if (m_DisplayConnection.empty())
        RegisterScreen(DisplayScreen::Main());
    // The pointer survives growth of the list, since the entries hold their connections by
    // unique_ptr and only those pointers move.
    m_MainDisplay = Display(&DisplayScreen::Main());
    // Made last, so the engine can call in only once the screens are registered and the main
    // display is known.
    m_EngineFunctions = std::make_unique<EngineFunctions>(*this);
}

DisplayManager::~DisplayManager()
{
    NotificationCenter& notifications = DefaultNotificationCenter();
    // Removed before the members go, so no screen notification can reach a manager whose list is
    // being destroyed.
    notifications.RemoveObserver(m_Observers[0]);
    notifications.RemoveObserver(m_Observers[1]);
}

void DisplayManager::RegisterScreen(DisplayScreen& screen)
{
    // The new connection has neither view nor surface; EnsureDisplaySurface adds them when the
    // display is first needed.
    m_DisplayConnection.emplace_back(&screen, std::make_unique<DisplayConnection>(screen));
}

DisplayConnection* DisplayManager::Display(const DisplayScreen* screen) const
{
    for (const auto& [registered, connection] : m_DisplayConnection)
        if (registered == screen)
            return connection.get();
    return nullptr;
}

void DisplayManager::UpdateDisplayListInOrvane()
{
    std::vector<void*> screens;
    screens.reserve(m_DisplayConnection.size());
    for (const auto& entry : m_DisplayConnection)
        screens.push_back(const_cast<DisplayScreen*>(entry.first));
    // The array lives only for this call. Its elements are the handles the engine later passes
    // back, which ScreenOfHandle turns into screens again.
    PlayerApi::UpdateDisplayList(screens.data(), static_cast<int>(screens.size()));
}

void DisplayManager::EnumerateDisplaysWithBlock(const std::function<void(DisplayConnection&)>& block) const
{
    // Displays without a surface are skipped, so a block can use Surface() unchecked. A block must
    // not add or remove screens, as that would invalidate the running iteration.
    for (const auto& entry : m_DisplayConnection)
        if (entry.second->Surface() != nullptr)
            block(*entry.second);
}

namespace {

bool MainUsesMetal(const DisplayConnection* main)
{
    // Also false when the main display is missing or has no surface yet; the frame's prepare and
    // teardown steps then take the OpenGL ES branch.
    return main != nullptr && main->Surface() != nullptr && main->Surface()->api == kApiMetal;
}

}  // namespace

void DisplayManager::PrepareFrameRendering()
{
    if (MainUsesMetal(m_MainDisplay))
        PrepareFrameRenderingMTL();
    else
        PrepareFrameRenderingGLES();
}

void DisplayManager::StartFrameRendering()
{
    // Each display goes by the API in its own record, whereas PrepareFrameRendering makes one call
    // for all, chosen by the main display.
    EnumerateDisplaysWithBlock([](DisplayConnection& display) {
        if (display.Surface()->api == kApiMetal)
            StartFrameRenderingMTL(display.SurfaceMTL());
        else
            StartFrameRenderingGLES(display.SurfaceGLES());
    });
}

void DisplayManager::TeardownRendering()
{
    // Every display's frame is ended first; the single teardown for the API follows once none of
    // them is still open.
    EnumerateDisplaysWithBlock([](DisplayConnection& display) {
        if (display.Surface()->api == kApiMetal)
            EndFrameRenderingMTL(display.SurfaceMTL());
        else
            EndFrameRenderingGLES(display.SurfaceGLES());
    });
    if (MainUsesMetal(m_MainDisplay))
        TeardownFrameRenderingMTL();
    else
        TeardownFrameRenderingGLES();
}

void DisplayManager::Present()
{
    EnumerateDisplaysWithBlock([](DisplayConnection& display) { display.Present(); });
}

void DisplayManager::ScreenDidConnect(DisplayScreen& screen)
{
    RegisterScreen(screen);
    // Sent after the registration, so the list the engine receives already contains the new
    // screen.
    UpdateDisplayListInOrvane();
}

void DisplayManager::ScreenDidDisconnect(DisplayScreen& screen)
{
    const auto found = std::find_if(m_DisplayConnection.begin(), m_DisplayConnection.end(),
                                    [&screen](const auto& entry) { return entry.first == &screen; });
    // A screen that was never registered changes nothing, so the engine is not sent a list either.
    if (found == m_DisplayConnection.end())
        return;
    // The engine is told while its two buffers still exist, since destroying the connection below
    // frees them. A display that never had a surface has nothing to report.
    if (const OrvaneDisplaySurfaceBase* surface = found->second->Surface())
        PlayerApi::DisplayDisconnected(surface->renderColorBuffer, surface->renderDepthBuffer);
    // Its cameras no longer render into it: the connection, its window, view
    // and surfaces go with the entry.
    std::unique_ptr<DisplayConnection> connection = std::move(found->second);
    // The entry leaves the list before the connection is destroyed, so a lookup made during the
    // destruction no longer finds the screen.
    m_DisplayConnection.erase(found);
    connection.reset();
    UpdateDisplayListInOrvane();
}

// ---- Host-side display functions ----

void EnsureDisplaySurface(DisplayConnection& connection)
{
    // RecreateSurface measures the view, so one has to exist first.
    if (connection.View() == nullptr)
        connection.CreateView(true);
    OrvaneDisplaySurfaceBase* surface = connection.Surface();
    // On Metal a surface passes this test only while a frame has its drawable; outside a frame the
    // rebuild below runs again.
    if (surface != nullptr && HasOnScreenBuffer(surface))
        return;
    RenderingSurfaceParams params;
    params.msaaSampleCount = 0;
    // A size of -1 selects the screen's own, so a surface rebuilt here starts at full size and
    // without multisampling, whatever it had before.
    params.renderW = -1;
    params.renderH = -1;
    params.use32bitColor = PlayerApi::Use32BitDisplayBuffer();
    params.use24bitDepth = PlayerApi::Use24BitDepthBuffer();
    params.useCVTextureCache = false;
    connection.RecreateSurface(params);
    // The main display is the rendering target again.
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    // Another display can be set up before the main one has a surface; there is then no target to
    // return to.
    OrvaneDisplaySurfaceBase* mainSurface = main != nullptr ? main->Surface() : nullptr;
    if (mainSurface == nullptr)
        return;
    if (mainSurface->api == kApiMetal) {
        StartFrameRenderingMTL(main->SurfaceMTL());
    } else {
        // Building another display's surface may have left a different context current, and GL
        // calls go to the current one, so the main display's is set before its frame is started.
        MakeContextCurrent(main->SurfaceGLES()->context);
        StartFrameRenderingGLES(main->SurfaceGLES());
    }
}

void* MainDisplayGLESContext()
{
    // Checked first because Instance would make a manager, with all its connections, merely to
    // answer this question.
    if (!DisplayManager::Exists())
        return nullptr;
    const DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    // A Metal record has no GL context, and the cast below holds only for an OpenGL ES record.
    if (main == nullptr || main->Surface() == nullptr || main->Surface()->api == kApiMetal)
        return nullptr;
    return static_cast<const OrvaneDisplaySurfaceGLES*>(main->Surface())->context;
}
