#pragma once

#include <cstdint>

#include "Runtime/devices/GfxDevice.h"

// The base of the devices that can also run behind a render thread (the API
// devices). Their pass set-up hands programs to SetShadersThreadable with
// the parameter values already resolved, never to SetShadersMainThread.
class GfxThreadableDevice : public GfxDevice {
public:
    explicit GfxThreadableDevice(GfxRenderer renderer);

    // Tells the device whether the calling thread is now the render thread.
    virtual void SetRenderThreadActive(bool onRenderThread) = 0;
    // Whether a texture-combiner mode can be built.
    virtual bool IsCombineModeSupported(uint32_t combineMode) = 0;
    // SetTextureCombiners with the property values already resolved.
    virtual void SetTextureCombinersThreadable(TextureCombinersHandle handle, const TexEnvData* texEnvData,
                                               const float texColors[][4]) = 0;
    // The programs of a pass, one per stage, with the parameter values
    // resolved into buffers; channels is the vertex program's channel
    // assignment or null.
    virtual void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[6],
                                      const GpuProgramParameters* params[6], const uint8_t* paramsBuffer[6]) = 0;
    // Makes a program's variant for a fog mode (0 none, 1 linear, 2
    // exponential, 3 exponential squared).
    virtual void CompileProgramForFog(Tintscript::SubProgram& program, int fogMode) = 0;
    // Maps a texture id to a native texture from the render thread.
    virtual void RegisterNativeTextureThreadable(TextureID tex, intptr_t nativeTex) = 0;

    // Logs "Don't call SetShadersMainThread on threadable device! Use
    // GraphicsHelper instead" and sets nothing.
    void SetShadersMainThread(Tintscript::SubProgram* programs[], const Tintscript::PropertySheet* props) override;
};
