#pragma once

// A scene for the toolkit's tests: the script bindings over the mesh scene
// runtime, a screen and the frame clock, frames run as the player loop runs
// them, and objects made under roots the fixture destroys afterwards with
// every draw call (panels and draw calls are process-wide).

#include <vector>

#include <gtest/gtest.h>

#include "PelkTestQuad.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"
#include "geometry/mesh/MeshSceneTestSupport.h"

namespace PelkTestScene {

namespace OE = OrvaneEngine;

class Scene : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        StartScriptBindings(true, true);
        CreateScreenManager();
        Tintscript::InitShaderGlobals();
        time = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time->ResetTime();
    }
    void TearDown() override
    {
        for (OE::GameObject* go : roots)
            OE::Object::DestroyImmediate(go);
        Pelk::UIDrawCall::DestroyAll();
        ReleaseScreenManager();
    }
    // Updates, then late updates.
    void Frame()
    {
        time->AdvanceFrame();
        BehaviourManagerInstance().Update();
        LateBehaviourManagerInstance().Update();
    }
    OE::GameObject* Root(const char* name)
    {
        OE::GameObject* go = RaceTests::NewObject(name);
        roots.push_back(go);
        return go;
    }
    // A material over a shader with one empty pass.
    static OE::Material* NewMaterial(const char* name)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(R"(Shader "Quad" { SubShader { Pass { } } })");
        Material* material = Material::NewFromShader(shader, 0);
        material->SetName(name);
        return Script<OE::Material>(material);
    }

    // A material over a shader with a main texture, holding a new texture
    // of that size (kept only while a graphics device is current: DeviceScene).
    static OE::Material* NewTexturedMaterial(int32_t width, int32_t height)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(
            R"(Shader "Textured" { Properties { _MainTex ("t", 2D) = "white" {} } SubShader { Pass { } } })");
        OE::Material* material = Script<OE::Material>(Material::NewFromShader(shader, 0));
        material->set_mainTex(OE::Texture2D::New(width, height));
        return material;
    }

    TimeManager* time = nullptr;
    std::vector<OE::GameObject*> roots;
};

// The same over a null graphics device, current while a test runs: shaders
// with texture properties are supported and materials keep their textures.
class DeviceScene : public Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        Scene::TearDown();
        SetCurrentGfxDevice(nullptr);
    }

    GfxDeviceNull device{GfxRenderer::None};
};

}  // namespace PelkTestScene
