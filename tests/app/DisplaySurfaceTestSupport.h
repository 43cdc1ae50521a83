#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Orvane/DisplayManager.h"
#include "Classes/Orvane/GlesHelper.h"
#include "Classes/OrvaneAppController.h"
#include "Classes/PlayerEntryPoints.h"
#include "Platform/Metal/MetalPlatform.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RenderingApiChoice.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "devices/gles/MesaGLES.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/ScreenManager.h"
#include "devices/gles/RecordingGL.h"
#include "scene/GameObjectTestSupport.h"

// The scene runtime, a screen manager and the player's settings, whose
// colour and depth settings the displays take. ReleaseScreenManager ends it.
inline void StartDisplayRuntime()
{
    StartSceneRuntime();
    CreateScreenManager();
    auto* settings = static_cast<PlayerSettings*>(Object::CreateByClassID(
        ClassIDs::PlayerSettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    SetManagerSlot(kPlayerSettingsSlot, settings);
}

// A player whose only rendering API is the one given; its context is the
// process's OpenGL ES context of that version, its Metal device the
// installed stand-in's.
class OneApiPlayer : public PlayerEntryPoints {
public:
    explicit OneApiPlayer(int api) : m_Api(api) {}
    void InitWithoutGraphics() override {}
    void InitGraphics() override {}
    void LoadFirstLevel() override {}
    void SetPaused(bool) override {}
    bool IsPaused() override { return false; }
    void SetFocus(bool) override {}
    void PollInput() override {}
    void RunLoop(bool) override {}
    void Cleanup() override {}
    bool GraphicsApiAllowed(int api) override { return api == m_Api; }
    int TargetFrameRate() override { return 60; }
    bool CreateRenderingApi(int api) override
    {
        if (api == kApiMetal)
            return SelectedMetalDevice() != nullptr;
        return GLESContextInit(api == kApiOpenGLES3 ? 3 : 2);
    }

private:
    int m_Api;
};

// The application's choice of the rendering API for a player that offers
// only api; OrvaneSelectedRenderingAPI answers it from then on.
inline bool SelectRenderingApiOnly(int api)
{
    OneApiPlayer player(api);
    FrameRendering rendering;
    Application application;
    NotificationCenter notifications;
    OrvaneAppController controller(player, rendering, application, notifications);
    controller.SelectRenderingAPI();
    return OrvaneSelectedRenderingAPI() == api;
}

// The main display's view and surface record for the selected api (its
// OpenGL ES context, or its Metal device): what the texture caches are made
// for. Without it (or once it is reset) no cache can be made. The display
// manager goes with it.
class CacheMainDisplay {
public:
    explicit CacheMainDisplay(int api)
    {
        if (!SelectRenderingApiOnly(api))
            return;
        DisplayManager::Instance().MainDisplay()->CreateView(true).InitRendering();
        ready = true;
    }
    ~CacheMainDisplay() { DisplayManager::Destroy(); }
    CacheMainDisplay(const CacheMainDisplay&) = delete;
    CacheMainDisplay& operator=(const CacheMainDisplay&) = delete;

    bool ready = false;
};

// The application's OpenGL ES set-up on Mesa: the context of the API's
// version chosen as the application chooses it (OrvaneSelectedRenderingAPI
// answers it), the surface features of the version, and its graphics device
// current. The display manager goes before the device.
class MesaDisplays {
public:
    explicit MesaDisplays(int api) : mesa(api == kApiOpenGLES3 ? 3 : 2)
    {
        if (!mesa.started)
            return;
        started = SelectRenderingApiOnly(api);
        InitRenderingGLES(api);
        if (api == kApiOpenGLES3)
            device = std::make_unique<GfxDeviceGLES30>();
        else
            device = std::make_unique<GfxDeviceGLES20>();
        SetCurrentGfxDevice(device.get());
    }
    ~MesaDisplays()
    {
        DisplayManager::Destroy();
        SetCurrentGfxDevice(nullptr);
    }
    MesaDisplays(const MesaDisplays&) = delete;
    MesaDisplays& operator=(const MesaDisplays&) = delete;

    // The main display with its view.
    static DisplayConnection& Main() { return DisplayManager::Instance().MainDisplay()->CreateView(true); }

    MesaGLES mesa;
    bool started = false;
    std::unique_ptr<GfxDevice> device;
};

// Counts the GL objects made while it lives (every call still reaches the driver).
class GLObjectCounter {
public:
    int Made() const
    {
        int made = 0;
        for (const char* gen : {"glGenFramebuffers", "glGenRenderbuffers", "glGenTextures", "glGenBuffers"})
            made += static_cast<int>(m_GL.CallsTo(gen).size());
        return made;
    }
    std::vector<std::string>& Calls() { return m_GL.Calls(); }

private:
    RecordingGL m_GL{true};
};

// The surface parameters of a display at the screen's size.
inline RenderingSurfaceParams ScreenSizeParams(int samples = 0, bool depth24 = true)
{
    RenderingSurfaceParams params;
    params.msaaSampleCount = samples;
    params.renderW = -1;
    params.renderH = -1;
    params.use32bitColor = true;
    params.use24bitDepth = depth24;
    return params;
}

// The framebuffer's attachment object name (0: none).
inline GLint AttachedName(GLuint framebuffer, GLenum attachment)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE)
        return 0;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

// RGBA pixels of a rectangle of the framebuffer.
inline std::vector<uint8_t> ReadPixels(GLuint framebuffer, int x, int y, int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// One frame of the main display whose engine clears its width x height back
// buffer red, presented (a smaller target is scaled onto the screen).
inline void PresentRedFrame(GfxDevice& device, int width, int height)
{
    DisplayManager::Instance().PrepareFrameRendering();
    device.SetViewport(0, 0, width, height);
    const float red[4] = {1, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
    DisplayManager::Instance().Present();
}
