// The script-callable functions behind the script-side Shader: finding a
// shader by name through the shader name map, whether a shader runs on this
// device, and the property id of a name.
#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "ScriptRuntime/ScriptString.h"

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

// Names up to this many UTF-16 units are encoded on the stack (3 bytes a
// unit at most); longer ones through a heap string.
constexpr int32_t kStackNameUnits = 64;

// One id per name for the life of the process; -1 for a null name. The name
// ends at its first 0 character, as a C string would.
int32_t Shader_PropertyToID(ScriptString* name)
{
    if (name == nullptr)
        return -1;
    const std::u16string_view whole = name->Length() > 0 ? name->View() : std::u16string_view();
    const std::u16string_view units = whole.substr(0, whole.find(u'\0'));
    if (units.size() > size_t(kStackNameUnits)) {
        const std::string utf8 = ScriptStringToUtf8(name);
        return ShaderPropertyID::FromName(utf8.c_str());
    }
    char utf8[3 * kStackNameUnits];
    const size_t length =
        ScriptString::EncodeUtf8(units.data(), units.size(), reinterpret_cast<unsigned char*>(utf8));
    return ShaderPropertyID::FromName(std::string_view(utf8, length));
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Shader::Find", &Shader_Find);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Shader::get_isSupported", &Shader_get_isSupported);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Shader::PropertyToID", &Shader_PropertyToID);
