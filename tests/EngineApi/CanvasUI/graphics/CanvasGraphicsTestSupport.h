#pragma once

#include "ConsoleCapture.h"

#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "shading/ShaderAssetFixture.h"
#include "canvas/RectTransformTestSupport.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Graphics of the canvas library on rects under a canvas, with the UI shader
// built on the null device so that its materials carry the stencil and
// colour-mask properties.
class CanvasGraphicsTest : public ShaderAssetTest {
protected:
    void SetUp() override
    {
        // The scene runtime started by the shader fixture is started again
        // with the script bindings; its registrations are reported twice.
        ConsoleCapture quiet;
        StartScriptBindings(true);
    }
    void TearDown() override {}

    // A rect of the given size centred on its pivot, under parent.
    static RectTransform* Rect(const char* name, Transform* parent, Vector2f size)
    {
        RectTransform* rect = MakeRectTransformObject(name, parent);
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetSizeDelta(size);
        rect->SetPivot(Vector2f(0.5f, 0.5f));
        return rect;
    }
    static RectTransform* CanvasRoot(const char* name)
    {
        RectTransform* rect = Rect(name, nullptr, Vector2f(400, 300));
        AddComponentByName(*rect->GetGameObjectPtr(), "Canvas");
        return rect;
    }
    template <class T>
    static T* Add(RectTransform* rect)
    {
        auto* go = Script<OrvaneEngine::GameObject>(rect->GetGameObjectPtr());
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }
    static ::CanvasRenderer* NativeRenderer(RectTransform* rect)
    {
        return static_cast<::CanvasRenderer*>(rect->GetGameObjectPtr()->QueryComponentExact(ClassIDs::CanvasRenderer));
    }
    static void RunUpdate() { OrvaneEngine::CanvasUI::CanvasRebuildRegistry::Instance().RunRebuildPasses(); }

    // A material of the UI shader, named.
    OrvaneEngine::Material* UiMaterial(const char* name)
    {
        if (uiShader == nullptr)
        {
            uiShader = AddShader(UIDefaultShaderText(), true);
            EXPECT_TRUE(uiShader->IsSupported());
        }
        ::Material* material = ::Material::NewFromShader(uiShader, 0);
        material->SetName(name);
        return Script<OrvaneEngine::Material>(material);
    }
    static float Property(OrvaneEngine::Material* material, const char* name)
    {
        ::Material* native = PPtr<::Material>::Resolve(material->GetObjectId());
        EXPECT_NE(native, nullptr);
        return native == nullptr ? -1.0f : native->GetFloatProperty(ShaderPropertyID::FromName(name));
    }

    Shader* uiShader = nullptr;
};
