#pragma once

#include <initializer_list>
#include <utility>

#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/ShaderTagRegistry.h"
#include "Runtime/shading/SubShader.h"

// Builds compiled shaders the way shader building lays them out, without
// Tintscript text: passes with tags, sub-shaders with a LOD and tags.
namespace ShaderFixture {

using Tag = std::pair<const char*, const char*>;

inline void AddTags(Tintscript::PassTagMap& map, std::initializer_list<Tag> tags)
{
    for (const Tag& tag : tags)
        map[ShaderTagRegistry::GetID(tag.first)] = ShaderTagRegistry::GetID(tag.second);
}

// A normal pass (one reference, the caller's) with the tags.
inline Tintscript::Pass* MakePass(std::initializer_list<Tag> tags = {}, const char* name = "")
{
    auto* pass = new Tintscript::Pass(Tintscript::kPassTypeNormal);
    pass->name = name;
    AddTags(pass->tags, tags);
    return pass;
}

// A pass whose light mode is the tag value.
inline Tintscript::Pass* LightModePass(const char* lightMode) { return MakePass({{"LightMode", lightMode}}); }

// A sub-shader owning the passes.
inline Tintscript::SubShader* MakeSubShader(int lod, std::initializer_list<Tintscript::Pass*> passes,
                                            std::initializer_list<Tag> tags = {})
{
    auto* subShader = new Tintscript::SubShader();
    subShader->lod = lod;
    for (Tintscript::Pass* pass : passes)
        subShader->AddPass(pass);
    subShader->usablePassCount = subShader->GetPassCount();
    AddTags(subShader->tags, tags);
    return subShader;
}

}  // namespace ShaderFixture
