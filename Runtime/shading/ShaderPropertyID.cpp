#include "Runtime/shading/ShaderPropertyID.h"

#include <map>

#include "Runtime/core/utility/CoreString.h"

namespace {

std::map<CoreString, int32_t>& Names()
{
    static std::map<CoreString, int32_t> names;
    return names;
}

// User ids keep the top two bits clear.
constexpr int32_t kUserIDMask = 0x3FFFFFFF;

}  // namespace

int32_t ShaderPropertyID::FromName(const char* name)
{
    auto& names = Names();
    auto [at, added] = names.try_emplace(CoreString(name != nullptr ? name : ""), 0);
    if (added)
        at->second = static_cast<int32_t>(names.size() - 1) & kUserIDMask;
    return at->second;
}

void ShaderPropertyID::ClearNames() { Names().clear(); }
