#pragma once

// The names of the toolkit's shaders, the parts the draw call builds variant
// names from, and the shader property names the draw call writes. The data
// builder writes shaders under exactly these names; atlases, fonts and
// labels refer to them too. Plain literals only, so that tools can share
// the header.

namespace PelkShaderNames {

// Texture times vertex colour, alpha-blended: what a batch without any
// shader of its own is drawn with.
inline constexpr const char* kDefault = "Pelk/Textured Colored";
// The same for textures whose colour is premultiplied by their alpha.
inline constexpr const char* kPremultiplied = "Pelk/Premultiplied Colored";
// The two bases that have clipped forms, default first.
inline constexpr const char* kBases[] = {kDefault, kPremultiplied};

// The clipped forms for 1 to kMaxClipLevels panels are hidden: this prefix
// (7 characters), the base name, kLevelSeparator and the level count, so a
// form's name always ends in a space and a digit.
inline constexpr const char* kHiddenPrefix = "Hidden/";
inline constexpr int kHiddenPrefixLength = 7;
inline constexpr const char* kLevelSeparator = " ";
inline constexpr int kMaxClipLevels = 3;
// The texture-mask form: kHiddenPrefix + base + this suffix.
inline constexpr const char* kTextureClipSuffix = " (Mask Clip)";
// The one-level fallback of devices without the level forms: base + this
// suffix; it reads the clip range from the main texture's offset and scale.
inline constexpr const char* kSoftClipSuffix = " (Soft Clip)";
// An older spelling of a base-name part and its current form.
inline constexpr const char* kLegacyPart = "Pelk/Transparent ";
inline constexpr const char* kCurrentPart = "Pelk/Textured ";

// Names the draw call gives its material instances and meshes.
inline constexpr const char* kMaterialPrefix = "[Pelk] ";
inline constexpr const char* kMeshPrefix = "[Pelk] ";
inline constexpr const char* kDefaultMeshName = "[Pelk] Mesh";

// Per clip level 0-3: the range (-cx / hw, -cy / hh, 1 / hw, 1 / hh) and the
// arguments (sharpness x, sharpness y, sin, cos of the level's turn).
inline constexpr const char* kClipRange[] = {"_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange3"};
inline constexpr const char* kClipArgs[] = {"_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3"};
// The texture-mask form's mask, sampled over the clip range.
inline constexpr const char* kClipTexture = "_ClipTex";
// The fallback form's sharpness (x, y, 0, 0).
inline constexpr const char* kClipSharpness = "_ClipSharpness";

}  // namespace PelkShaderNames
