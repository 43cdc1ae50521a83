#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"

class Material;
class Texture;
namespace Tintscript {
class PropertySheet;
}

// Draws a texture into a rectangle of GUI pixels (y downward) under the
// current matrices: one quad of 4 vertices and 6 indices, or a nine-slice grid
// of 16 vertices and 54 indices when any border (in texture pixels) is not 0
// and the texture has a size (a texture 0 wide or high is drawn as one quad).
// sourceRect is the part of the texture in uv space. Corners are rounded to
// whole pixels. The material (null: the shared GUI texture material) gets the
// texture as "_MainTex" and the quads are drawn once per pass. A null
// texture logs "DrawGUITexture: texture is null" and draws nothing; without a
// material nothing is drawn. Main thread.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
// The whole texture (source (0, 0, 1, 1)), with and without borders.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);

// The material shared by screen-space textures, made on first use from the
// built-in "Internal-GUITexture.shader" (hide flags 13); null while that
// shader cannot be found. ForgetGUITextureMaterial drops it (class clean-up).
Material* GetGUITextureMaterial();
void ForgetGUITextureMaterial();

// Sets the texture as "_MainTex" on the sheet. A two-dimensional texture of
// width x height that is not a power of two, that the device stores padded to
// a larger size (it cannot sample it at its own) and that is no lightmap of
// format 6 samples only its image: its uv scale, and the "_MainTex_ST" scale,
// shrink by the image's share of the stored size, both taken mipSkip levels
// down.
void SetGUITextureOnSheet(Tintscript::PropertySheet& sheet, Texture& texture, int width, int height, int mipSkip);
// The mip levels skipped on upload for the texture: the global limit when it
// has mip maps (or for no texture), else 0.
int GUITextureMipSkip(const Texture* texture);

// One vertex of the screen-space texture quads (position, colour, uv0).
struct GUITextureVertex {
    Vector3f position;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24);
// The channels of GUITextureVertex.
uint32_t GUITextureChannels();

// A nine-slice grid: vertex 4 * row + column at (x[column], y[row], 0) with uv
// (u[column], v[row]), every vertex the colour; per cell (k = 4 * row +
// column, rows outer) the triangles (k, k + 4, k + 1) and (k + 1, k + 4, k + 5):
// 16 vertices, 54 indices.
void WriteGUITextureGrid(GUITextureVertex* vertices, uint16_t* indices, const float (&x)[4], const float (&u)[4],
                         const float (&y)[4], const float (&v)[4], uint32_t color);
