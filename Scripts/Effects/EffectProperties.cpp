/*
 * Turns property names into engine ids through one cache shared by all callers, so a repeated name
 * needs no new script string.
 */
#include "Scripts/Effects/EffectProperties.h"

#include <unordered_map>

#include "Scripts/EngineApi/Shader.h"

namespace Effects::EffectProperties {

int32_t Id(const char* name)
{
    static std::unordered_map<const char*, int32_t> ids;
    auto found = ids.find(name);
    if (found != ids.end())
        return found->second;
    const int32_t id = OrvaneEngine::Shader::PropertyToID(ScriptString::NewUtf8(name));
    ids.emplace(name, id);
    return id;
}

}  // namespace Effects::EffectProperties
