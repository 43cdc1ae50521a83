#include "Runtime/shading/ShaderKeywords.h"

#include <map>
#include <memory>

#include "Runtime/core/utility/CoreString.h"

namespace {

// Registered in this order when the registry is made, so their indices are
// fixed.
constexpr const char* kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",           "DIRECTIONAL_COOKIE", "POINT",          "POINT_COOKIE",
    "SHADOWS_OFF",    "SHADOWS_DEPTH",         "SHADOWS_SCREEN",     "SHADOWS_CUBE",   "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF",       "LIGHTMAP_ON",    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON",        "SOFTPARTICLES_ON",   "HDR_LIGHT_PREPASS_ON",
};

using KeywordRegistry = std::map<CoreString, int>;

// At namespace scope, so it is destroyed after the runtime's own exit-time
// clean-up (a function's static made after that clean-up was registered
// would be destroyed first, and the clean-up would delete it again).
std::unique_ptr<KeywordRegistry> s_KeywordRegistry;

std::unique_ptr<KeywordRegistry>& KeywordRegistryInstance()
{
    return s_KeywordRegistry;
}

int LookUpOrRegister(KeywordRegistry& registry, const char* name)
{
    const CoreString key(name != nullptr ? name : "");
    auto found = registry.find(key);
    if (found != registry.end())
        return found->second;
    if (registry.size() >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    const int index = static_cast<int>(registry.size());
    registry.emplace(key, index);
    return index;
}

}  // namespace

int GetShaderKeywordIndex(const char* name)
{
    std::unique_ptr<KeywordRegistry>& registry = KeywordRegistryInstance();
    if (!registry) {
        registry = std::make_unique<KeywordRegistry>();
        for (const char* builtin : kBuiltinKeywords)
            LookUpOrRegister(*registry, builtin);
    }
    return LookUpOrRegister(*registry, name);
}

void CleanupShaderKeywordRegistry() { KeywordRegistryInstance().reset(); }

KeywordSet MakeKeywordSet(const char* const* names, int count)
{
    KeywordSet set = 0;
    for (int i = 0; i < count; ++i)
        EnableKeyword(set, names[i]);
    return set;
}
