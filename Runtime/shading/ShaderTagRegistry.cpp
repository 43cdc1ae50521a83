#include "Runtime/shading/ShaderTagRegistry.h"

#include <map>

#include "Runtime/core/utility/StringUtility.h"

namespace {

struct IgnoreCaseLess {
    bool operator()(const CoreString& a, const CoreString& b) const
    {
        return CompareIgnoreCaseAscii(a.c_str(), b.c_str()) < 0;
    }
};

using TagMap = std::map<CoreString, int32_t, IgnoreCaseLess>;

TagMap& Tags()
{
    // Never destroyed: the runtime's exit-time clean-up empties it, and may run
    // after the destructors of statics made later than its registration.
    static TagMap& tags = *new TagMap;
    return tags;
}

}  // namespace

int32_t ShaderTagRegistry::GetID(const char* text)
{
    TagMap& tags = Tags();
    const CoreString key(text != nullptr ? text : "");
    auto found = tags.find(key);
    if (found != tags.end())
        return found->second;
    const int32_t id = static_cast<int32_t>(tags.size());
    tags.emplace(key, id);
    return id;
}

CoreString ShaderTagRegistry::GetName(int32_t id)
{
    for (const auto& [text, tagID] : Tags())
        if (tagID == id)
            return text;
    return "<unknown tag>";
}

void ShaderTagRegistry::Clear()
{
    Tags().clear();
}
