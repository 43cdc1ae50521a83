#pragma once

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Rectf.h"

class Material;
class Texture;

// Draws a texture into a rectangle of GUI pixels (y downward) under the
// current matrices: one quad, or a nine-slice grid when any border (in
// texture pixels) is not 0. sourceRect is the part of the texture in uv space.
// Corners are rounded to whole pixels. The material (null: the shared one
// made from the built-in "Internal-GUITexture.shader") gets the texture as
// "_MainTex" and the quads are drawn once per pass. A null texture logs
// "DrawGUITexture: texture is null" and draws nothing; without a material
// nothing is drawn. Main thread.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
