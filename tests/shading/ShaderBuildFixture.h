/*
 * Base fixture that compiles shader text against a null device and keeps the results and the
 * reported errors for a test to inspect. The constructor resets the global capabilities, makes the
 * device current and then initializes the shader globals; the destructor takes the device away and
 * resets the capabilities again. All builds of a test report into one error list, which a test
 * replaces when it wants to start from none.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderBuild.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/SubShader.h"

// Builds Tintscript texts on the null device with default capabilities.
class ShaderBuildTest : public testing::Test {
protected:
    ShaderBuildTest()
    {
        GetGraphicsCaps() = GraphicsCaps();
        SetCurrentGfxDevice(&device);
        Tintscript::InitShaderGlobals();
    }
    ~ShaderBuildTest() override
    {
        // The compiled shaders go while the device is still current; left to member destruction,
        // they would go only after it had been cleared.
        compiled.clear();
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }

    // The compiled shader (kept by the fixture), null when it did not build.
    Tintscript::CompiledShader* Build(const std::string& text)
    {
        std::vector<InstanceID> dependencies;
        Tintscript::CompiledShader* shader = Tintscript::BuildCompiledShader(
            text.data(), text.size(), dependencies, false, nullptr, errors, static_cast<int>(GfxRenderer::None),
            nullptr);
        // Ownership passes to the fixture here, so the returned pointer is good until the list is
        // cleared or the test ends.
        if (shader != nullptr)
            compiled.emplace_back(shader);
        return shader;
    }
    // The first pass of the first sub-shader of a shader of one pass body.
    Tintscript::Pass& BuildPass(const std::string& body)
    {
        Tintscript::CompiledShader* shader = Build("Shader \"T\" { SubShader { Pass { " + body + " } } }");
        EXPECT_NE(shader, nullptr);
        return *shader->GetSubShader(0).GetPass(0);
    }
    // Compares whole messages; a part of one does not match.
    bool HasMessage(const std::string& text) const
    {
        for (const ShaderError& error : errors.GetEntries())
            if (error.message == text.c_str())
                return true;
        return false;
    }
    static int32_t ID(const char* name) { return ShaderPropertyID::FromName(name); }

    GfxDeviceNull device{GfxRenderer::None};
    ShaderErrors errors;
    std::vector<std::unique_ptr<Tintscript::CompiledShader>> compiled;
};
