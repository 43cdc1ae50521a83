#include "Runtime/shading/ShaderKeywords.h"

#include <map>

#include "Runtime/core/utility/CoreString.h"

namespace {

std::map<CoreString, int>& Keywords()
{
    static std::map<CoreString, int> keywords;
    return keywords;
}

}  // namespace

int GetShaderKeywordIndex(const char* name)
{
    auto& keywords = Keywords();
    const CoreString key(name != nullptr ? name : "");
    auto found = keywords.find(key);
    if (found != keywords.end())
        return found->second;
    if (keywords.size() >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    const int index = static_cast<int>(keywords.size());
    keywords.emplace(key, index);
    return index;
}

void ClearShaderKeywords() { Keywords().clear(); }
