#pragma once

#include <string>

class DataBuilder;
class Texture2D;

// A named RGBA32 texture asset with mip maps in the file: a checker of
// 8-pixel squares, opaque white and a mid grey-blue, built down the chain
// from level 0. Not readable: the player drops the pixels once it has
// uploaded them. Null when the size is refused.
Texture2D* AddCheckerTexture(DataBuilder& builder, const std::string& fileName, const char* name, int width,
                             int height);
// The RGBA bytes of the checker's level-0 pixel (x, y).
void CheckerPixel(int x, int y, unsigned char rgba[4]);
