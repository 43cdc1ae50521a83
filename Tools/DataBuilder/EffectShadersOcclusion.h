#pragma once

#include <string>

// The shaders of ambient occlusion, ambient obscurance and noise and
// scratches: Tintscript text with GLSL ES 2.0 and 3.0 programs, one
// full-screen pass per index the effect draws with. They read the properties
// of Scripts/Effects/EffectProperties.h; the image is "_MainTex".
//
// Both occlusion shaders darken a point by the samples around it that lie in
// front of its surface (the offset from the point along its normal): a flat
// surface occludes nothing, a concave crease darkens toward its fold.

// Ambient occlusion over the camera's depth-normals texture. 0 to 2 the
// occlusion in 8, 12 and 16 samples within the radius of the parameters
// vector (x radius in world units, y the least depth difference that
// occludes, z the attenuation's inverse as an exponent, w the intensity);
// positions come from the far plane's corner and the linear depth. 3 the
// occlusion texture blurred along the blur offsets (its whole width), taps
// of another depth left out; 4 the image times the occlusion.
std::string AmbientOcclusionShaderText();
// Ambient obscurance over the camera's depth texture, positions through the
// inverse projection, normals from the neighbouring positions. 0 the
// obscurance within the radius times the intensity; 1 a seven-tap blur along
// the axis, blur distance texels apart, taps of another depth left out; 2 the
// image times the obscurance; 3 a copy; 4 the obscurance brought up to full
// size.
std::string AmbientObscuranceShaderText();
// Noise and scratches: the grain texture (its red channel for all three in
// the monochrome form, its colour in the other) and the scratch texture, each
// at uv times its offset-scale's zw plus its xy, centred on 0 and added to
// the image times the intensity vector's x and y.
std::string NoiseAndScratchesShaderText();
std::string NoiseAndScratchesColorShaderText();
