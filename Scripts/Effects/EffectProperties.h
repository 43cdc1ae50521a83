#pragma once

// The material property names the camera effects set and their shaders read.
// Where two effects hand a property the same role they share one name. The
// data builder writes the shader texts with these same names, so an effect
// and its shader cannot drift apart.

#include <cstdint>

namespace Effects::EffectProperties {

// The main texture the blit binds its source to.
inline constexpr const char* kMainTex = "_MainTex";
// The colour-mapping ramp (colour correction ramp and grayscale).
inline constexpr const char* kRampTex = "_RampTex";
inline constexpr const char* kRampOffset = "_RampOffset";
// One overall strength (accumulation weight, grain and scratch amounts).
inline constexpr const char* kIntensity = "_Intensity";
// The blur step along one or two axes, in texture coordinates.
inline constexpr const char* kBlurOffsets = "_BlurOffsets";

// Distortion: the rotation at the centre, (centre, radius) and the angle.
inline constexpr const char* kRotationMatrix = "_RotationMatrix";
inline constexpr const char* kCenterRadius = "_CenterRadius";
inline constexpr const char* kAngle = "_Angle";

// Contrast stretch: the measured luminance, the adaptation parameters and
// the adapted range.
inline constexpr const char* kCurrentTex = "_CurTex";
inline constexpr const char* kAdaptParams = "_AdaptParams";
inline constexpr const char* kRangeTex = "_RangeTex";

// Noise and scratches, noise and grain.
inline constexpr const char* kGrainTex = "_GrainTex";
inline constexpr const char* kScratchTex = "_ScratchTex";
inline constexpr const char* kGrainOffsetScale = "_GrainOffsetScale";
inline constexpr const char* kScratchOffsetScale = "_ScratchOffsetScale";
inline constexpr const char* kNoiseTex = "_NoiseTex";
inline constexpr const char* kNoiseScale = "_NoiseScale";
inline constexpr const char* kChannelIntensities = "_ChannelIntensities";
inline constexpr const char* kNoiseTiling = "_NoiseTiling";
inline constexpr const char* kMidGrey = "_MidGrey";
inline constexpr const char* kNoiseAmount = "_NoiseAmount";
inline constexpr const char* kTime = "_FrameCount";

// Ambient occlusion and obscurance.
inline constexpr const char* kFarCorner = "_FarCorner";
inline constexpr const char* kParams = "_Params";
inline constexpr const char* kOcclusionTex = "_OcclusionTex";
inline constexpr const char* kProjInfo = "_ProjInfo";
inline constexpr const char* kInverseProjection = "_InverseProjection";
inline constexpr const char* kRandomTex = "_RandomTex";
inline constexpr const char* kRadius = "_Radius";
inline constexpr const char* kRadiusSquared = "_RadiusSquared";
inline constexpr const char* kBlurDistance = "_BlurDistance";
inline constexpr const char* kAxis = "_Axis";

// Antialiasing: the float settings of modes 1 and 4.
inline constexpr const char* kEdgeThresholdMin = "_EdgeThresholdMin";
inline constexpr const char* kEdgeThreshold = "_EdgeThreshold";
inline constexpr const char* kEdgeSharpness = "_EdgeSharpness";
inline constexpr const char* kOffsetScale = "_OffsetScale";
inline constexpr const char* kBlurRadius = "_BlurRadius";

// The bloom family, the optimised blurs, camera motion blur, the colour
// corrections, contrast enhance, crease shading, tonemapping and the
// vignette. A role two effects share has one name.
inline constexpr const char* kBloomTint = "_TintColor";
inline constexpr const char* kBloomSaturation = "_Saturation";
inline constexpr const char* kStretchWidth = "_StretchWidth";
inline constexpr const char* kColorBuffer = "_ColorBuffer";
inline constexpr const char* kFlareMask = "_FlareMask";
inline constexpr const char* kFlareTintA = "_TintA";
inline constexpr const char* kFlareTintB = "_TintB";
inline constexpr const char* kFlareTintC = "_TintC";
inline constexpr const char* kFlareTintD = "_TintD";
inline constexpr const char* kAlphaMask = "_AlphaMask";
inline constexpr const char* kVignetteAmount = "_Amount";
// The optimised blur's and bloom's (and mobile bloom's) parameter vector and
// the blurred bloom image.
inline constexpr const char* kParameter = "_Parameter";
inline constexpr const char* kBloomTex = "_Bloom";
inline constexpr const char* kOffsetsA = "_OffsetsA";
inline constexpr const char* kOffsetsB = "_OffsetsB";
// Camera motion blur.
inline constexpr const char* kInverseViewProjection = "_InvViewProj";
inline constexpr const char* kPreviousViewProjection = "_PrevViewProj";
inline constexpr const char* kToPreviousViewProjection = "_ToPrevViewProjCombined";
inline constexpr const char* kMaxVelocity = "_MaxVelocity";
inline constexpr const char* kMaxRadius = "_MaxRadius";
inline constexpr const char* kMinVelocity = "_MinVelocity";
inline constexpr const char* kVelocityScale = "_VelocityScale";
inline constexpr const char* kJitter = "_Jitter";
inline constexpr const char* kVelocityTex = "_VelTex";
inline constexpr const char* kNeighbourMaxTex = "_NeighbourMaxTex";
inline constexpr const char* kTileTex = "_TileTexDebug";
inline constexpr const char* kSoftZDistance = "_SoftZDistance";
inline constexpr const char* kDisplayVelocityScale = "_DisplayVelocityScale";
inline constexpr const char* kBlurDirection = "_BlurDirectionPacked";
// Colour correction by curves and by lookup texture.
inline constexpr const char* kChannelLookup = "_RgbTex";
inline constexpr const char* kDepthMixLookup = "_ZCurve";
inline constexpr const char* kDepthChannelLookup = "_RgbDepthTex";
inline constexpr const char* kFromColor = "_SelColor";
inline constexpr const char* kToColor = "_TargetColor";
inline constexpr const char* kLookupScale = "_Scale";
inline constexpr const char* kLookupOffset = "_Offset";
inline constexpr const char* kLookupTex = "_ClutTex";
// Contrast enhance and crease shading.
inline constexpr const char* kBlurredTex = "_MainTexBlurred";
inline constexpr const char* kDifferenceThreshold = "_DifferenceThreshold";
inline constexpr const char* kFullDepthTex = "_HrDepthTex";
inline constexpr const char* kBlurredDepthTex = "_LrDepthTex";
// Tonemapping.
inline constexpr const char* kExposure = "_ExposureAdjustment";
inline constexpr const char* kRangeScale = "_RangeScale";
inline constexpr const char* kCurveTex = "_Curve";
inline constexpr const char* kAdaptationSpeed = "_AdaptionSpeed";
inline constexpr const char* kHdrParams = "_HdrParams";
inline constexpr const char* kSmallTex = "_SmallTex";
// Vignette and chromatic aberration.
inline constexpr const char* kVignetteBlur = "_Blur";
inline constexpr const char* kVignetteTex = "_VignetteTex";
inline constexpr const char* kChromaticAberration = "_ChromaticAberration";
inline constexpr const char* kAxialAberration = "_AxialAberration";
inline constexpr const char* kAberrationDistance = "_DistanceVector";
inline constexpr const char* kLuminance = "_Luminance";
// Depth of field (both kinds): the focus curve; the deprecated kind's
// foreground spread, inverse target size, bokeh point threshold (shared with
// the bloom effects), defocus and reduced images, bokeh scale; the lens-blur
// kind's offsets, near overlap, low-resolution image and scatter inputs.
inline constexpr const char* kFocusCurve = "_FocusCurve";
inline constexpr const char* kForegroundSpread = "_ForegroundSpread";
inline constexpr const char* kInverseSize = "_InverseSize";
inline constexpr const char* kThreshold = "_Threshold";
inline constexpr const char* kBackgroundDefocus = "_BackgroundDefocus";
inline constexpr const char* kForegroundDefocus = "_ForegroundDefocus";
inline constexpr const char* kMediumImage = "_MediumImage";
inline constexpr const char* kLowImage = "_LowImage";
inline constexpr const char* kForegroundSource = "_ForegroundSource";
inline constexpr const char* kSource = "_Source";
inline constexpr const char* kSpriteScale = "_SpriteScale";
inline constexpr const char* kOffsets = "_Offsets";
inline constexpr const char* kNearOverlap = "_NearOverlap";
inline constexpr const char* kLowResolution = "_LowResolution";
inline constexpr const char* kBlurredColor = "_BlurredColor";
inline constexpr const char* kSpawnHeuristic = "_SpawnHeuristic";
inline constexpr const char* kBokehParams = "_BokehParams";
inline constexpr const char* kNearMask = "_NearMask";
inline constexpr const char* kPoints = "_Points";
inline constexpr const char* kScreen = "_Screen";
// Edge detection.
inline constexpr const char* kSensitivity = "_Sensitivity";
inline constexpr const char* kBackgroundFade = "_BackgroundFade";
inline constexpr const char* kSampleDistance = "_SampleDistance";
inline constexpr const char* kBackgroundColor = "_BackgroundColor";
inline constexpr const char* kExponent = "_Exponent";
inline constexpr const char* kLuminanceThreshold = "_LuminanceThreshold";
// Global fog: the far-plane corner rays, the camera position, start, height,
// density and colour.
inline constexpr const char* kCornerRays = "_CornerRays";
inline constexpr const char* kCameraPosition = "_CameraPosition";
inline constexpr const char* kStartParams = "_StartParams";
inline constexpr const char* kHeightParams = "_HeightParams";
inline constexpr const char* kGlobalDensity = "_GlobalDensity";
inline constexpr const char* kFogColor = "_FogColor";
// Screen overlay.
inline constexpr const char* kOverlayTransform = "_OverlayTransform";
inline constexpr const char* kOverlay = "_Overlay";
// Sun shafts.
inline constexpr const char* kShaftBlurRadius = "_ShaftBlurRadius";
inline constexpr const char* kSunPosition = "_SunPosition";
inline constexpr const char* kSkyboxWeight = "_SkyboxWeight";
inline constexpr const char* kSkybox = "_Skybox";
inline constexpr const char* kShaftColor = "_ShaftColor";
inline constexpr const char* kShaftBuffer = "_ShaftBuffer";
// Tilt shift.
inline constexpr const char* kBlurSize = "_BlurSize";
inline constexpr const char* kBlurArea = "_BlurArea";
inline constexpr const char* kBlurredImage = "_BlurredImage";
// The cover colour of the screen fader.
inline constexpr const char* kColor = "_Color";

// The engine's property id of one of the names above, looked up once per
// name (the names are compared by address, so pass the constants).
int32_t Id(const char* name);

}  // namespace Effects::EffectProperties
