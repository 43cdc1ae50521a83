#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/shading/ShaderBuildFixture.h"

// Shader assets on the null device, found by name through a shader name map
// in its manager slot; the built-in resources table is filled, so that an
// error shader made at its local id is the one the engine finds.
class ShaderAssetTest : public ShaderBuildTest {
protected:
    ShaderAssetTest()
    {
        StartSceneRuntime();
        SetPersistentManagerInstance(&persistentManager);
        BuiltinResourcesInstance().Fill();
        mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
    }
    ~ShaderAssetTest() override
    {
        SetManagerSlot(kScriptMapperSlot, nullptr);
        for (Object* object : made)
            DestroyObjectAndFree(object);
        DestroyObjectAndFree(mapper);
        Shader::ReplaceFailedWithDefault();
        Shader::UnloadDefault();
        SetPersistentManagerInstance(nullptr);
    }

    // The name a text declares ("Shader \"<name>\" ...").
    static std::string DeclaredName(const std::string& text)
    {
        const size_t open = text.find('"');
        return text.substr(open + 1, text.find('"', open + 1) - open - 1);
    }
    // A shader with the text, listed in the name map under its declared name
    // (hide flags as given); built now, or left pending so that the first
    // lookup builds it.
    Shader* AddShader(const std::string& text, bool buildNow = false, uint32_t hideFlags = 0)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        made.push_back(shader);
        return Prepare(shader, text, buildNow, hideFlags);
    }
    // The built-in error (or clear) shader at its local id in the default
    // resources, built from the text.
    Shader* AddBuiltinShader(int32_t localID, const std::string& text)
    {
        const InstanceID id =
            persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, localID);
        auto* shader = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        made.push_back(shader);
        return Prepare(shader, text, true, 15);
    }
    // An error shader of one flat-colour pass, made the default.
    Shader* InstallErrorShader()
    {
        AddBuiltinShader(17, R"(Shader "Hidden/InternalErrorShader" { SubShader { Pass { Color (1,0,1,1) } } })");
        return Shader::GetDefault();
    }

    PathNamePersistentManager persistentManager;
    ScriptMapper* mapper = nullptr;
    std::vector<Object*> made;

private:
    Shader* Prepare(Shader* shader, const std::string& text, bool buildNow, uint32_t hideFlags)
    {
        shader->SetHideFlags(hideFlags);
        mapper->AddShader(shader, DeclaredName(text).c_str());
        if (buildNow) {
            shader->SetScriptText(text.c_str());
        } else {
            shader->TextAsset::SetScriptText(text.c_str());
            shader->OnAwakeThreaded();
        }
        return shader;
    }
};
