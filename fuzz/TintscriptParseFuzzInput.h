#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <vector>

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/ShaderBuild.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"

// Feeds one input to the Tintscript parser as a shader asset would: the bytes
// (not zero-terminated, in an allocation exactly as long as they are, so a
// read past them is caught) are parsed for the OpenGL ES 2.0 renderer, which
// filters sub-programs, and the tree is destroyed. A text that parses without
// errors is then built on the null device (passes, programs, UsePass and
// fallback lookups that find nothing) and the result destroyed. The name registries are
// cleared afterwards so that they do not grow from input to input. Shared by
// the libFuzzer target and the corpus replay test.
inline int FeedTintscriptInput(const uint8_t* data, size_t size)
{
    constexpr int kOpenGLES20 = 8;
    std::unique_ptr<char[]> bytes(new char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(bytes.get(), data, size);
    ShaderErrors errors;
    Tintscript::ParserShader* shader = ParseTintscriptSource(bytes.get(), size, kOpenGLES20, &errors);
    const bool parsed = shader != nullptr && !errors.HasErrors();
    DestroyParserShader(shader);
    if (parsed) {
        static GfxDeviceNull device(GfxRenderer::None);
        GfxDevice* previous = CurrentGfxDevice();
        SetCurrentGfxDevice(&device);
        std::vector<InstanceID> dependencies;
        ShaderErrors buildErrors;
        delete Tintscript::BuildCompiledShader(bytes.get(), size, dependencies, false, nullptr, buildErrors,
                                               kOpenGLES20, nullptr);
        SetCurrentGfxDevice(previous);
    }
    ShaderTagRegistry::Clear();
    return 0;
}
