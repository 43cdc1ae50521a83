#pragma once

#include <string>

class DataBuilder;
class ScriptMapper;

// The default resources file ("orvane default resources" in the data folder,
// known to the engine as its built-in resources path): the engine's internal
// shaders at the local ids the built-in resource table gives them, each also
// listed in the shader name map under the name its text declares.
//
//   17  "Internal-ErrorShader.shader"  one pass of a flat colour: what
//       unsupported shaders draw with
//   60  "Shadow-ScreenBlur.shader"      "Hidden/Shadow-ScreenBlur": eight taps of
//       a screen-space shadow texture within a depth tolerance
//   67  "Shadow-ScreenBlurRotated.shader" "Hidden/Shadow-ScreenBlurRotated":
//       the same taps turned by a per-pixel angle
//   61  "Camera-DepthTexture.shader"   "Hidden/Camera-DepthTexture": opaque
//       objects' depth (for "RenderType" "Opaque")
//   62  "Camera-DepthNormalTexture.shader" "Hidden/Camera-DepthNormalTexture":
//       opaque objects' view normal and linear depth, packed into 8-bit RGBA
//       (the encoding is stated in the shader's text)
//   63  "Internal-PrePassLighting.shader" "Hidden/Internal-PrePassLighting":
//       one light into the light pre-pass's light buffer (pass 0 LDR, pass 1
//       HDR; the buffer's encoding is stated in the shader's text)
//   64  "Internal-PrePassCollectShadows.shader"
//       "Hidden/Internal-PrePassCollectShadows": the main directional
//       light's shadow map gathered into screen space
//   65  "Internal-CombineDepthNormals.shader"
//       "Hidden/Internal-CombineDepthNormals": the pre-pass's normals and
//       depth packed as the depth-normals texture
//   66  "Internal-BlitCopy.shader"     "Hidden/BlitCopy": copies _MainTex,
//       no depth test or write (full-screen copies)
//   68  "Internal-Clear.shader"        eight passes, one per combination of
//       the colour, depth and stencil clear bits (pass index = the bits)
//   102 "Internal-Flare.shader"        "Hidden/Internal-Flare": lens-flare
//       quads, "_FlareTexture" x vertex colour, added, no depth test
//   105 "Internal-Halo.shader"         "Hidden/Internal-Halo": halo strips,
//       vertex colour x the alpha of "_HaloFalloff", added
//   9002 "Internal-GUITexture.shader"  "Hidden/Internal-GUITexture": screen
//       quads of GUI textures, "_MainTex" x twice the vertex colour,
//       alpha-blended, no depth test or write
//   9000 "Internal-GUITextureClip.shader"  "Hidden/Internal-GUITextureClip",
//   9001 "Internal-GUITextureClipText.shader"  "Hidden/Internal-GUITextureClipText",
//   9003 "Internal-GUITextureBlit.shader"  "Hidden/Internal-GUITextureBlit": the
//       immediate-mode GUI's backgrounds and images ("_MainTex" x the vertex
//       colour), text (the alpha of "_MainTex" x "_Color" x the vertex
//       colour) and blits; fragments outside the GUI clip rectangle (through
//       "_GUIClipTexture" and "_GUIClipTextureMatrix") come out transparent
//   10753 "Sprites-Default.shader"     "Sprites/Default": textured, tinted by
//       the vertex colour, premultiplied alpha blending, both sides
//   10754 "Sprites-Default.mat"        a material of that shader, the sprite
//       renderer's default
//   10770 "UI/UI-Default.shader"       "UI/Default": canvas elements, "_MainTex"
//       x "_Color" x the vertex colour, alpha-blended, no depth writes, the
//       depth test from the global "orvane_GUIZTestMode", the stencil from
//       "_Stencil", "_StencilComp", "_StencilOp", "_StencilReadMask",
//       "_StencilWriteMask" and the colour mask from "_ColorMask"
//   10782 "UI/UI-DefaultFont.shader"   "UI/Default Font": the same state for
//       text, the glyph coverage (the alpha of "_MainTex") x "_Color" x the
//       vertex colour
//   10211 "icosphere.fbx", 10212 "icosahedron.fbx", 10213 "pyramid.fbx"
//       the light pre-pass's light shapes (MeshBuilder.h): a fine and a
//       coarse sphere enclosing the unit sphere, the spot light's pyramid
//   10300 "TerrainEngine/Splatmap/Lightmap-FirstPass.shader"
//       "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass" and 10301
//       "TerrainEngine/Splatmap/Lightmap-AddPass.shader"
//       "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass": the terrain's splat
//       passes (TerrainShaders.h)
//   11001 to 11026 the default GUI skin's textures under the names the
//       built-in table gives them ("GameSkin/box.png", ...): 16 x 16 panels
//       with a rim, generated (the skin object itself needs the script API:
//       AddDefaultSkin, DefaultSkin.h)
//   11027 to 11032 the user authorization dialog's textures: its icon
//       "AuthorizationDialog/icon.png" (32 x 32, a disc with a mark), then
//       "AuthorizationDialog/box.png", "button.png", "button hover.png",
//       "button active.png" and "window.png" under the same folder, panels
//       generated as the skin's are
//   10800 to 10805 the terrain's tree and detail shaders (TreeShaders.h),
//       found by name only: "Hidden/TerrainEngine/BillboardTree", the three
//       "Hidden/TerrainEngine/Details/…", "Nature/Soft Occlusion" and its
//       billboard shader "Hidden/TerrainEngine/Soft Occlusion Rendertex"
//   10900 on the interface toolkit's shaders (PelkShaders.h), found by name
//       only
//   13000 on the camera effects' shaders (EffectShaderAssets.h), found by
//       name only: loaded when an effect's scene or script asks for one
// `mapperFile` is the file of the name map, which refers to the shaders.
void AddDefaultResources(DataBuilder& builder, const std::string& mapperFile, ScriptMapper& mapper);

// The Tintscript texts of the internal shaders (GLSL ES programs for both
// OpenGL ES versions).
std::string ErrorShaderText();
std::string ClearShaderText();
std::string BlitCopyShaderText();
std::string SpritesDefaultShaderText();
std::string HaloShaderText();
// The built-in font's shader: glyph coverage times the vertex colour.
std::string FontShaderText();
// The screen-space texture shader of GUI textures and drawn textures.
std::string GUITextureShaderText();
// The immediate-mode GUI's shaders: backgrounds and images, text (glyph
// coverage tinted by "_Color"), and the scripts' blit; each transparent
// outside the GUI clip rectangle.
std::string GUIClipShaderText();
std::string GUIClipTextShaderText();
std::string GUIBlitShaderText();
// The canvas shaders "UI/Default" and "UI/Default Font".
std::string UIDefaultShaderText();
std::string UIDefaultFontShaderText();
std::string FlareShaderText();
std::string DepthTextureShaderText();
std::string DepthNormalTextureShaderText();
std::string ShadowScreenBlurShaderText();
std::string ShadowScreenBlurRotatedShaderText();
std::string PrePassLightingShaderText();
std::string PrePassCollectShadowsShaderText();
std::string CombineDepthNormalsShaderText();

// One vertex and fragment stage pair as "!!GLES" (ES 2.0) and "!!GLES3"
// (ES 3.0) sub-programs of a vertex program, with the fragment program slot
// filled by the same kind; each device keeps the kind it runs (the ES 2.0
// label is "gles ": a platform name ends in a space, as the shader parser
// matches it). The texts are written for ES 2.0 ("attribute", "varying",
// texture2D) and converted.
std::string ProgramBlocks(const std::string& attributes, const std::string& vertexMain,
                          const std::string& varyings, const std::string& fragmentColor);
// The vertex sub-programs of ProgramBlocks' output, each marked as the
// variant of the keywords (space-separated; none: empty, unmarked), and the
// fragment program slots that go with them: a shader with keyword variants
// lists each variant's pair inside one "Program" block of each kind.
std::string KeywordVertexSubPrograms(const std::string& blocks, const char* keywords);
std::string FragmentSubPrograms(const char* keywords);

// The file name the default resources are written under in the data folder.
constexpr const char* kDefaultResourcesFileName = "orvane default resources";
