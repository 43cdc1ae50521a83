// The script-callable functions behind the script-side Shader: finding a
// shader by name through the shader name map, whether a shader runs on this
// device, and the property id of a name.
#include <cstdint>
#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"

namespace {

Shader& SelfShader(ScriptObject* self)
{
    return *static_cast<Shader*>(ScriptWrapperToObjectChecked(self, ClassIDs::Shader));
}

// Legacy names find their current name; null when no shader has the name.
ScriptObject* Shader_Find(ScriptString* name)
{
    const ScriptMapper* mapper = CurrentScriptMapper();
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    return ObjectToScriptWrapper(mapper->FindShader(ScriptStringToUtf8(name).c_str()));
}

int32_t Shader_get_isSupported(ScriptObject* self) { return SelfShader(self).IsSupported() ? 1 : 0; }

// One id per name for the life of the process; -1 for a null name.
int32_t Shader_PropertyToID(ScriptString* name)
{
    return name == nullptr ? -1 : ShaderPropertyID::FromName(ScriptStringToUtf8(name).c_str());
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Shader::Find", &Shader_Find);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Shader::get_isSupported", &Shader_get_isSupported);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Shader::PropertyToID", &Shader_PropertyToID);
