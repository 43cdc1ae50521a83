#pragma once

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"

class CachedTextMesh;
class Font;
class Material;
class Object;
class Texture2D;
struct GUIStyle;

// The resources everything the GUI draws goes through. Drawing is cut per
// fragment: the GUI clip shaders read the 16 x 16 clip texture (opaque inside,
// transparent on the outer ring) through "_GUIClipTextureMatrix", which maps
// the GUI clip rectangle onto the opaque texels. All made on first use and
// kept for the run. Main thread.

// New materials (hide flags 13) of the built-in "Internal-GUITextureBlit.shader",
// "Internal-GUITextureClip.shader" (backgrounds and images) and
// "Internal-GUITextureClipText.shader" (text); null while the shader is
// missing. Making the first of them makes the clip texture and sets it as
// the global "_GUIClipTexture".
Material* GetGUIBlitMaterial();
Material* GetGUIClipMaterial();
Material* GetGUIClipTextMaterial();
// The clip texture (hide flags 13), made on first use.
Texture2D* GetGUIClipTexture();

// Drawing is cut to r, in the current clip's local coordinates: the device's
// GUI clip matrix maps r onto texture coordinates 0.0625 .. 0.9375.
void SetGUIClipRect(const Rectf& r);
// The last rectangle set; (0, 0, 1, 1) before any.
const Rectf& GetGUIClipRect();
// The clip matrix for r (what SetGUIClipRect loads).
Matrix4x4f GUIClipMatrixForRect(const Rectf& r);

// Draws a text mesh made for the style's font into rect with the clip-text
// material, tinted by color.
void DrawGUIText(const GUIStyle& style, const Rectf& rect, CachedTextMesh& text, const ColorRGBA& color);

// The font of styles without one; null restores the built-in "Arial.ttf".
void SetDefaultFont(Font* font);
// The style's font if it resolves, else the default font, else the built-in
// font (logged when missing: "Couldn't load default font or font material!");
// null only when there is no font at all.
Font* GetStyleFont(const GUIStyle& style);
// The built-in "GameSkin/GameSkin.guiskin" (a script object), or null.
Object* GetDefaultSkin();
