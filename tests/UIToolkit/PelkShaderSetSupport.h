#pragma once

// The toolkit's shader set compiled and listed under its names, as the draw
// calls look the forms up.

#include <string>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Tools/DataBuilder/PelkShaders.h"
#include "scene/GameObjectTestSupport.h"

namespace PelkShaderSetSupport {

struct LoadedShaders {
    ScriptMapper* mapper = nullptr;
    // The default form ("Pelk/Textured Colored"), which has clipped forms.
    Shader* defaultShader = nullptr;
    // Names of the shaders that did not compile.
    std::string failed;
};

// A script mapper in its manager slot holding every shader of the set.
inline LoadedShaders LoadPelkShaders()
{
    LoadedShaders loaded;
    loaded.mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, loaded.mapper);
    ConsoleCapture quiet;
    for (const PelkShaderText& entry : PelkShaderSet())
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        if (!shader->SetScriptText(entry.text.c_str()))
            loaded.failed += entry.name + "; ";
        loaded.mapper->AddShader(shader, entry.name.c_str());
        if (entry.name == PelkShaderNames::kDefault)
            loaded.defaultShader = shader;
    }
    return loaded;
}

}  // namespace PelkShaderSetSupport
