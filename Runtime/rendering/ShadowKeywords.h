#pragma once

class RenderTexture;

// The global shader keywords shaders choose their shadow code by:
// "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE",
// "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES" and "SHADOWS_NATIVE".

// "SHADOWS_OFF" on, the six others off.
void SetNoShadowsKeywords();

// The keywords for one shadowed light (light type: 0 spot, 1 directional, 2
// point; shadow type: 0 none, 1 hard, 2 soft after the quality level's
// limit; screenSpace: the receivers sample a screen-space shadow texture).
// Point lights sample a cube map, everything else a depth map, with
// depth-compare sampling ("SHADOWS_NATIVE") where the device has native
// shadow maps, but not for spot lights on a device that forbids them there.
// Split spheres only for directional lights under stable fit.
void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed);

// False on a device that forbids soft shadows; else whether the quality
// level asks for soft shadows ("shadows" 2 or more) within a distance above 0.
bool SoftShadowsAllowed();

// The blur's scale for the window's area: (width / 640) x (height / 480),
// clamped to 1..2.
float ShadowBlurAreaFactor(float screenWidth, float screenHeight);

// Softens a screen-space shadow texture into a new temporary texture of the
// window's size with one eight-tap pass of "Hidden/Shadow-ScreenBlurRotated"
// (softness x 0.8) or, when that shader is missing or unsupported,
// "Hidden/Shadow-ScreenBlur"; the input goes back to the pool. Without
// either shader, or without a pool or device, nothing is blurred and the
// input comes back as it was.
RenderTexture* BlurScreenSpaceShadows(RenderTexture* shadowTexture, float farClip, float softness,
                                      float softnessFade);
