#pragma once

#include <string>
#include <vector>

// The camera effects' shaders as assets of the game's data: every shader an
// effect component's shader field takes, each listed once with the name its
// text declares, by which a scene's effect finds it in the shader name map.
struct EffectShaderAsset {
    std::string name;
    std::string text;
};

std::vector<EffectShaderAsset> EffectShaderAssets();
