#pragma once

#include <string>

// The shaders of the depth-of-field, edge detection, fisheye, global fog,
// screen overlay, sun shaft and tilt shift effects, as Tintscript text with
// GLSL ES 2.0 and 3.0 programs, reading the properties of
// Scripts/Effects/EffectProperties.h. Passes are indexed as the effects use
// them. Depth comes from "_CameraDepthTexture" (red), made linear by
// "_ZBufferParams"; depth and normals from "_CameraDepthNormalsTexture"
// (normal in red and green, depth in blue and alpha).

// Depth of field, main material: 0 background composite (the source mixed
// toward the background defocus by its circle of confusion in alpha), 1 and
// 2 the circle of confusion shown as grey, 3 the circle of confusion into
// alpha (the distance from the focus beyond half the focus range, times the
// near or far curve), 4 foreground composite, 5 foreground preparation (a
// copy), 6 smooth down-sample (four taps half a target texel apart), 8 the
// image added onto the target, 11 bright out-of-focus points (7, 9, 10
// copy).
std::string DepthOfFieldMainShaderText();
// Depth of field, blur material: 0, 1, 2 and 4 five taps along the blur
// offsets, each weighted by its circle of confusion; 3 the low image over the
// medium one by the medium image's circle of confusion.
std::string DepthOfFieldBlurShaderText();
// Depth of field, bokeh material: each quad opened around its point by the
// sprite scale times the point's strength (read in the vertex stage), the
// sprite drawn in the point's colour times the intensity, added.
std::string DepthOfFieldBokehShaderText();
// Lens-blur depth of field, main material (the disc method's and the near
// field's passes; the scatter method's point buffer needs compute shaders,
// which no device here has): 0 the circle of confusion into alpha (the
// distance from the focus beyond the focus size, times the aperture), 2, 5,
// 19 and 21 five taps along the offsets, 3 the near field laid over by its
// alpha, 4 the near field's circle of confusion at half size, 6 and 15 a
// four-tap half down-sample, 9, 12 and 18 the source mixed toward the
// low-resolution image by its circle of confusion, 11 and 17 a disc of 8 or
// 16 taps scaled by the circle of confusion, 13 the near overlap's alpha
// merged into the circle of confusion, 16 the circle of confusion as grey
// (1, 7, 8, 10, 14 and 20 copy).
std::string LensBlurMainShaderText();
// Edge detection, by mode: 0 and 1 depth and normal differences from the
// depth-and-normals texture, 2 and 3 a cross of depth differences, 4 the
// luminance gradient beyond the threshold. An edge darkens the image mixed
// toward the background colour by the background fade; elsewhere it stays.
std::string EdgeDetectionShaderText();
// Fisheye: each coordinate pushed outward by its squared distance from the
// centre times the strength vector.
std::string FisheyeShaderText();
// Global fog: 0 distance and height fog, 1 distance fog, 2 height fog. The
// corner ray of each vertex's row, scaled by the linear depth, gives the
// pixel's offset from the camera; the fog colour is mixed in by
// 1 - exp(-density x fog distance beyond the start [x height fall-off]).
std::string GlobalFogShaderText();
// Screen overlay: 0 add, 1 screen, 2 multiply, 3 overlay, 4 alpha blend, each
// weighted by the intensity; alpha is kept.
std::string ScreenOverlayShaderText();
// Sun shafts: 0 screen blend and 4 addition of the shaft buffer times the
// shaft colour, 1 six taps toward the sun position, 2 the bright far pixels
// (depth), 3 the pixels matching the skybox, fading with the distance from
// the sun.
std::string SunShaftsShaderText();
// Transparent black, for the one-pixel border of the shaft buffer.
std::string SunShaftsClearShaderText();
// Tilt shift: passes 0 to 5 blur by the distance from the horizontal focus
// band (even passes) or from the centre (odd), with more taps at higher
// quality; 6 the source mixed toward the blurred image by that distance.
std::string TiltShiftShaderText();
