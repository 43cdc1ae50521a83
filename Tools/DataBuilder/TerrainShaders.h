#pragma once

#include <string>

// The Tintscript texts of the terrain's built-in shaders (the default
// resources list them, DefaultResources.h):
// "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass" draws layers 0 … 3 of a
// terrain, "_Splat0" … "_Splat3" (each tiled by its "_ST") weighted by the
// channels r, g, b, a of "_Control", lit per vertex by the main directional
// light and the ambient light; "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
// draws the next four layers with their alphamap the same way, added onto the
// first pass without depth writes. Both carry the tag "SplatCount" "4" and the
// queue "Geometry-100"; the splat materials put each pass one queue above the
// one before.
std::string SplatFirstPassShaderText();
std::string SplatAddPassShaderText();
