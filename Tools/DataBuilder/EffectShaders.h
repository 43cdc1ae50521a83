#pragma once

#include <string>

// The shaders of the camera effects, as Tintscript text with GLSL ES 2.0 and
// 3.0 programs (the player builds them for its device when it loads them).
// They read the material properties the effects set, by the names of
// Scripts/Effects/EffectProperties.h; the image to process is "_MainTex".
// Each is a single full-screen pass without depth test or write.

// A grey level (luminance weights 0.299, 0.587, 0.114) plus the ramp offset,
// looked up in the ramp texture's first row; alpha is kept.
std::string GrayscaleEffectShaderText();
// The sepia tone matrix over the colour, clamped to 1; alpha is kept.
std::string SepiaToneEffectShaderText();
// Each colour channel looked up in the same channel of the ramp texture.
std::string ColorRampEffectShaderText();
// Texture coordinates within the elliptical radius around the centre turned
// by the rotation matrix, blended in by (1 - distance): a twirl.
std::string TwirlEffectShaderText();
// The same with the angle scaled by (1 - distance) squared: a vortex.
std::string VortexEffectShaderText();
// The four-tap average of a multi-tap blit (blur's down-sample and cone taps).
std::string BlurEffectShaderText();
// Glow: the four-tap average times the tint; the four taps' sum times the
// colour's alpha; the image times the colour's alpha added to the target.
std::string GlowDownsampleShaderText();
std::string GlowBlurShaderText();
std::string GlowCompositeShaderText();
// Antialiasing, three passes of one kind: where the luminance of a pixel and
// its four neighbours spans more than the edge threshold, the pixel is
// blended with them; elsewhere it is kept.
std::string AntialiasingEffectShaderText();
// Noise and grain: 0 the grain quads over the image, 1 the soft grain buffer
// blended over the image, 2 the grain quads alone into the soft buffer; the
// grain is centred on 0 and scaled by the amount the pixel's brightness
// selects around the mid-grey level.
std::string NoiseAndGrainEffectShaderText();
// Contrast stretch: the luminance into red and green (lowest and highest);
// each texel the lowest red and highest green of the 2 x 2 texels it covers;
// the previous range moved toward the measured one by the adaptation
// parameters' x, its low end at most their y and its high end at least their
// z; the colour stretched from the range texture's red..green to 0..1.
std::string ContrastLuminanceShaderText();
std::string ContrastReduceShaderText();
std::string ContrastAdaptShaderText();
std::string ContrastApplyShaderText();
