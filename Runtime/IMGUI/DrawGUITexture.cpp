/*
 * Draws a texture into a screen rectangle, as one quad or, with borders, as a grid of nine cells
 * whose corners keep their size while the rest stretches. The geometry goes into a chunk of the
 * device's dynamic buffer, the texture goes onto the material, and the passes then draw that
 * chunk. The shorter overloads supply the whole texture as source and, in one case, zero borders.
 * A shared material, made on first need and kept between calls, stands in when the caller gives
 * none.
 */
#include "Runtime/IMGUI/DrawGUITexture.h"

#include <cmath>
#include <cstdint>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture.h"
#include "Runtime/textures/TextureQualityLimits.h"

namespace {

// The chunk is requested with these channels and written as GUITextureVertex, so the two must
// change together.
constexpr uint32_t kGUIChannels = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);
constexpr uint32_t kGUIHideFlags = 13;

PPtr<Material> s_GUITextureMaterial;

constexpr int32_t kNoPaddingLightmapFormat = 6;

// Rounds to the nearest whole number, halves upwards: 2.5 gives 3 and -2.5 gives -2.
float Snap(float value) { return std::floor(value + 0.5f); }

// value & (value - 1) clears the lowest set bit, which leaves 0 for a power of two: 16 & 15 is 0,
// 12 & 11 is 8.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// The image's share of the stored size, mipSkip levels down; 1 when the
// stored size is below one texel there.
float ImageShare(int size, int stored, int mipSkip)
{
    // An image 100 wide stored at 128 gives 50 / 64 = 0.78125 one level down.
    const int divisor = stored >> mipSkip;
    return divisor < 1 ? 1.0f : float(size >> mipSkip) / float(divisor);
}

}  // namespace

// A texture without mip maps has no smaller level to use, so it skips none. Null is treated like a
// texture with mip maps.
int GUITextureMipSkip(const Texture* texture)
{
    return texture == nullptr || texture->HasMipMap() ? GetMasterTextureLimit() : 0;
}

void SetGUITextureOnSheet(Tintscript::PropertySheet& sheet, Texture& texture, int width, int height, int mipSkip)
{
    static const int32_t mainTex = ShaderPropertyID::FromName("_MainTex");
    sheet.SetTexture(mainTex, &texture);
    // Counts as padded when a 2D image has a side that is no power of two and the texture cannot
    // be stored at such a size: the image then fills only part of the stored texture.
    const bool padded = width > 0 && height > 0 && texture.GetDimension() == 2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) &&
                        !texture.CanUseNPOTSize() && texture.GetLightmapFormat() != kNoPaddingLightmapFormat;
    if (!padded || sheet.FindTextureEntry(mainTex) == nullptr)
        return;
    // Scales the uvs down to the part that holds the image. For 100 x 64 stored as 128 x 64, fx is
    // 0.78125 and fy is 1, so u = 1 meets the image's right edge and not the end of the padding.
    const float fx = ImageShare(width, texture.GetGLWidth(), mipSkip);
    const float fy = ImageShare(height, texture.GetGLHeight(), mipSkip);
    sheet.SetTextureExplicitSize(mainTex, &texture, texture.GetGLWidth(), texture.GetGLHeight(),
                                 texture.GetTexelSizeX(), texture.GetTexelSizeY(), fx * texture.GetUVScaleX(),
                                 fy * texture.GetUVScaleY());
}

// Resolves the stored reference on each call and builds the material when that yields nothing, as
// after ForgetGUITextureMaterial. When the shader is not found nothing is stored, so the next call
// tries again.
Material* GetGUITextureMaterial()
{
    if (Material* material = s_GUITextureMaterial.Resolve())
        return material;
    auto* shader = static_cast<Shader*>(BuiltinResourcesInstance().Get(ClassIDs::Shader, "Internal-GUITexture.shader"));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::NewFromShader(shader, kGUIHideFlags);
    s_GUITextureMaterial = PPtr<Material>(material);
    return material;
}

void ForgetGUITextureMaterial() { s_GUITextureMaterial = PPtr<Material>(); }

uint32_t GUITextureChannels() { return kGUIChannels; }

// Needs room for 16 vertices and 54 indices, nine cells of two triangles each. Vertices are stored
// row by row, so the one at (row, column) has index 4 * row + column.
void WriteGUITextureGrid(GUITextureVertex* vertices, uint16_t* indices, const float (&x)[4], const float (&u)[4],
                         const float (&y)[4], const float (&v)[4], uint32_t color)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = {Vector3f(x[column], y[row], 0.0f), color, u[column], v[row]};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const uint16_t k = uint16_t(4 * row + column);
            // Index k + 4 is the same column one row on. The cell at row 1, column 2 has k = 6 and
            // gives the triangles 6, 10, 7 and 7, 10, 11, wound the same way as the single quad in
            // DrawGUITexture.
            const uint16_t cell[6] = {k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + 4),
                                      uint16_t(k + 5)};
            for (uint16_t index : cell)
                *indices++ = index;
        }
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    Material* shared = GetGUITextureMaterial();
    if (texture == nullptr) {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = shared;
    GfxDevice* device = CurrentGfxDevice();
    if (material == nullptr || device == nullptr)
        return;

    // The edges are rounded, not the size, so rectangles that share an edge still meet. With x
    // 10.4 and width 5.2 the edges are 10 and 16, and a neighbour starting at 15.6 starts at 16
    // too.
    const float x0 = Snap(screenRect.x);
    const float x1 = Snap(screenRect.x + screenRect.width);
    const float yt = Snap(screenRect.y);
    const float yb = Snap(screenRect.y + screenRect.height);
    const float ua = sourceRect.x;
    const float ub = sourceRect.x + sourceRect.width;
    const float va = sourceRect.y;
    const float vb = sourceRect.y + sourceRect.height;
    // Border uvs divide by the texture's size: one without a size has none.
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const bool sliced = (leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0) && width > 0 &&
                        height > 0;
    const uint32_t vertexCount = sliced ? 16 : 4;
    const uint32_t indexCount = sliced ? 54 : 6;

    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    // Without a chunk there is nothing to release, and the draw is dropped.
    if (!buffer.GetChunk(kGUIChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    auto* vertices = static_cast<GUITextureVertex*>(vertexMemory);
    auto* indices = static_cast<uint16_t*>(indexMemory);
    if (sliced) {
        const float w = float(width);
        const float h = float(height);
        // A border takes as many screen units as it has texels. For edges 10 and 110, borders 8
        // and 12 and a texture 64 wide, x is 10, 18, 98, 110, and u over the whole texture is 0,
        // 0.125, 0.8125, 1.
        const float x[4] = {x0, x0 + float(leftBorder), x1 - float(rightBorder), x1};
        const float u[4] = {ua, ua + float(leftBorder) / w, ub - float(rightBorder) / w, ub};
        // Row 0 is the bottom edge: y starts at yb, the larger value for a positive height, while
        // v starts at va. The lowest v thus lands at the bottom, as in the single quad below.
        const float y[4] = {yb, yb - float(bottomBorder), yt + float(topBorder), yt};
        const float v[4] = {va, va + float(bottomBorder) / h, vb - float(topBorder) / h, vb};
        WriteGUITextureGrid(vertices, indices, x, u, y, v, color.rgba);
    } else {
        vertices[0] = {Vector3f(x0, yb, 0.0f), color.rgba, ua, va};
        vertices[1] = {Vector3f(x1, yb, 0.0f), color.rgba, ub, va};
        vertices[2] = {Vector3f(x0, yt, 0.0f), color.rgba, ua, vb};
        vertices[3] = {Vector3f(x1, yt, 0.0f), color.rgba, ub, vb};
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[i] = quad[i];
    }
    // Ends the writing: the vertex and index pointers must not be used after this, and the passes
    // below draw what was released.
    buffer.ReleaseChunk(vertexCount, indexCount);

    material->SetTextureProperty("_MainTex", texture);
    // Comes after the plain assignment, so that the scale for a padded image is what the sheet
    // holds when the passes are applied.
    if (Tintscript::PropertySheet* sheet = material->GetPropertySheet())
        SetGUITextureOnSheet(*sheet, *texture, width, height, GUITextureMipSkip(texture));
    Shader* shader = material->ShaderOrDefault();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    // The same chunk is drawn once for each pass; a pass that yields no channels draws nothing.
    for (int pass = 0; pass < material->PassCount(); ++pass)
        if (const ChannelAssigns* channels = material->ApplyPass(pass, subShader))
            buffer.DrawChunk(*channels);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder,
                   bottomBorder, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}
