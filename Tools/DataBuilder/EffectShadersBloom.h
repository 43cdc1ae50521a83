#pragma once

#include <string>

// The shaders of the bloom family, the optimised blurs, camera motion blur,
// the colour corrections, contrast enhance, crease shading, tonemapping and
// the vignette: Tintscript text with GLSL ES 2.0 and 3.0 programs, one
// full-screen pass per index the effect draws with (passes an effect never
// draws copy the image). They read the properties of
// Scripts/Effects/EffectProperties.h; the image is "_MainTex".

// Bloom. Blend: 0 screen, 1 add (the bloom times the intensity over the
// colour buffer), 2 and 6 a four-tap down-sample, 3 times the mask, 7 the
// target times the mask, 9 the image times the intensity added to the
// target, 10 the image added to the target. Blur and flares: 1 stretch
// along the offsets by the stretch width, 2 the streak cut (above the
// threshold's x, times its y, saturation toward the colour), 3 times the
// tint, 4 a seven-tap Gaussian step along the offsets. Bright pass: 0 and 1
// the colour less the threshold vector, at least 0. Ghosts: the image
// mirrored about the centre at four scales, times the four tints, added.
std::string BloomBlendShaderText();
std::string BloomBlurAndFlaresShaderText();
std::string BloomBrightPassShaderText();
std::string BloomGhostsShaderText();
// The older bloom's own shaders: the vignette (the image times
// 1 - amount * r², r the distance from the centre in half-sizes), the
// separable blur (a seven-tap Gaussian along the offsets, all passes), the
// scaled add (Blend One One), the blend (2 down-sample, 3 times the colour
// buffer as a mask, 0 screen, 1 add) and the bright pass (the colour less
// the threshold's x times its y, at least 0, times the alpha mask mixed in).
std::string BloomVignetteShaderText();
std::string SeparableBlurShaderText();
std::string BloomAddShaderText();
std::string BloomAndFlaresBlendShaderText();
std::string BloomAndFlaresBrightPassShaderText();
std::string BloomAndFlaresStreakShaderText();
// Optimised blur: 0 four-tap down-sample, 1 and 2 Gaussian steps of
// parameter.x texels (vertical, horizontal), 3 and 4 five-tap box steps.
std::string BlurOptimizedShaderText();
// Optimised bloom: 0 the image plus the bloom times parameter.w, 1 the
// four-tap down-sample less parameter.z, at least 0, 2 to 5 as the blur's
// 1 to 4.
std::string BloomOptimizedShaderText();
// Mobile bloom: 0 the image plus the bloom, 1 the four taps at the offsets
// vectors less parameter.z, at least 0, times parameter.w, 2 the image and
// the four taps averaged.
std::string MobileBloomShaderText();
// Camera motion blur: 0 velocity from the depth texture reprojected into the
// previous frame, 1 the velocity shown, 2 tile maximum, 3 neighbourhood
// maximum, 4 and 7 the blur along the neighbourhood maximum, 5 along the
// pixel's own velocity, 6 along the camera blur direction (its y across,
// x up, z turning about the centre, w toward it). Tiled: tile maximum,
// neighbourhood maximum, reconstruction. The clear shader writes zero
// velocity.
std::string CameraMotionBlurShaderText();
std::string CameraMotionBlurTiledShaderText();
std::string MotionBlurClearShaderText();
// Curves: each channel looked up in its row of the channel lookup, the
// saturation mixed toward the luminance; the depth form blends the two
// lookups by the depth-mix lookup at the pixel's depth; the selective form
// replaces colours near the from colour by the to colour.
std::string CurvesSimpleShaderText();
std::string CurvesDepthShaderText();
std::string CurvesSelectiveShaderText();
// The 3D lookup at colour * scale + offset; pass 1 in linear space.
std::string LookupTextureShaderText();
// Contrast enhance: the image plus intensity times its difference from the
// blurred copy where that exceeds the threshold. Crease shading: the scene
// depth as a grey; the image darkened by intensity times the full depth
// less the blurred depth.
std::string ContrastCompositeShaderText();
std::string CreaseDepthShaderText();
std::string CreaseApplyShaderText();
// Tonemapping, eleven passes: 0 adaptive Reinhard, 1 log-luminance
// down-sample, 2 adaptation blended in (alpha = speed / 80, at most 1), 3 the
// adaptation written, 4 the remap curve, 5 filmic, 6 Reinhard
// c·e / (1 + c·e), 7 the optimised filmic curve, 8 photographic
// 1 - 2^(-e·c), 9 luminance down-sample, 10 adaptive Reinhard with white.
std::string TonemappingShaderText();
// Vignette: the image times max(0, 1 - intensity · r²) mixed toward the
// blurred copy by blur · r². Aberration: 0 copy, 1 red shifted outward by
// the chromatic aberration times r² texels, 2 the advanced form along the
// distance vector by the axial aberration.
std::string VignetteShaderText();
std::string ChromaticAberrationShaderText();
