/*
 * Turns a draw's attribute set into GL vertex array state and supplies the primitive figures and
 * clock that go with a draw. A caller fills a set, may extend it with AddTexGenAttributesGLES30,
 * then passes it to SetVertexAttributesGLES30. The enabled-array mask is shared by the whole
 * module and has to match the GL state, since enable and disable calls are skipped on its word.
 */
#include "Runtime/devices/gles/VertexAttributeSetGLES30.h"

#include <algorithm>
#include <bit>
#include <chrono>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"

const int kVertexAttributeTargetsGLES30[VertexAttributeSetGLES30::kCount] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};

namespace {

// The GL arrays currently enabled (bit i = attribute i).
uint32_t g_EnabledArrays = 0;

// Indexed by the vertex channel format, so the order must follow the format numbers.
constexpr GLenum kFormatTypes[4] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE};

}  // namespace

void SetVertexAttributesGLES30(const VertexAttributeSetGLES30& set)
{
    const GLFunctions& gl = GL();
    // Makes the starting value of bound true, so leading attributes with buffer 0 read client
    // memory without another bind.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLuint bound = 0;
    // Only attributes in use or still enabled need a call: visit their bits.
    constexpr uint32_t kAllAttributes = (1u << VertexAttributeSetGLES30::kCount) - 1u;
    // Clearing the lowest set bit moves to the next attribute. With a mask of binary 101 and
    // arrays 011 enabled, attribute 0 is only pointed again, 1 is disabled and 2 is enabled and
    // pointed.
    for (uint32_t pending = (set.mask | g_EnabledArrays) & kAllAttributes; pending != 0; pending &= pending - 1) {
        const int i = std::countr_zero(pending);
        const uint32_t bit = 1u << i;
        if ((set.mask & bit) == 0) {
            if ((g_EnabledArrays & bit) != 0)
                gl.glDisableVertexAttribArray(i);
            continue;
        }
        if ((g_EnabledArrays & bit) == 0)
            gl.glEnableVertexAttribArray(i);
        const VertexAttributeGLES30& attribute = set.attributes[i];
        if (attribute.buffer != bound) {
            gl.glBindBuffer(GL_ARRAY_BUFFER, attribute.buffer);
            bound = attribute.buffer;
        }
        const int format = std::min<int>(attribute.format, 3);
        // A colour byte of 255 thus reaches the shader as 1.0, while a position byte keeps its
        // integer value as a float.
        const bool normalized = format >= 2 && i != 0;
        gl.glVertexAttribPointer(i, attribute.dimension, kFormatTypes[format], normalized ? GL_TRUE : GL_FALSE,
                                 attribute.stride, attribute.pointer);
    }
    g_EnabledArrays = set.mask;
}

void DisableVertexAttributesGLES30()
{
    // Goes through the device's full range instead of the cached mask, so arrays the cache does
    // not know of are disabled too.
    const int count = GetGraphicsCaps().maxVertexAttribs;
    for (int i = 0; i < count; ++i)
        GL().glDisableVertexAttribArray(i);
    g_EnabledArrays = 0;
}

uint32_t EnabledVertexAttributesGLES30()
{
    return g_EnabledArrays;
}

void AddTexGenAttributesGLES30(VertexAttributeSetGLES30& set, VertexDrawHostGLES30& host)
{
    // Both masks are settled before the set changes, and the host is not asked about an input that
    // the set lacks.
    const struct {
        int attribute;
        uint32_t units;
    } sources[2] = {{0, (set.mask & 1u) != 0 ? host.TexGenPositionUnits() : 0u},
                    {2, (set.mask & 4u) != 0 ? host.TexGenNormalUnits() : 0u}};
    if ((sources[0].units | sources[1].units) == 0)
        return;
    // Eight units fill attributes 3 to 10, the last slots of the set.
    const int units = std::min(8, static_cast<int>(GetGraphicsCaps().maxTexCoords));
    for (const auto& source : sources) {
        if (source.units == 0)
            continue;
        for (int unit = 0; unit < units; ++unit)
            if ((source.units & (1u << unit)) != 0) {
                // The generated input shares the source's buffer, pointer and layout, so no vertex
                // data is copied. Unit 2 lands in attribute 5, replacing any texture coordinates
                // already there; a unit in both masks ends with the normal.
                set.attributes[3 + unit] = set.attributes[source.attribute];
                set.mask |= 1u << (3 + unit);
            }
    }
}

GLenum PrimitiveModeGLES30(GfxPrimitiveType topology)
{
    switch (topology) {
    case GfxPrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case GfxPrimitiveType::Lines: return GL_LINES;
    case GfxPrimitiveType::LineStrip: return GL_LINE_STRIP;
    case GfxPrimitiveType::Points: return GL_POINTS;
    default: return GL_TRIANGLES;
    }
}

int PrimitiveCountGLES30(GfxPrimitiveType topology, int count)
{
    // Divisions drop incomplete primitives: 10 quad vertices give 10 / 4 * 2 = 4 triangles. Strips
    // are clamped because an empty one would otherwise count negative.
    switch (topology) {
    case GfxPrimitiveType::TriangleStrip: return std::max(count - 2, 0);
    case GfxPrimitiveType::Quads: return count / 4 * 2;
    case GfxPrimitiveType::Lines: return count / 2;
    case GfxPrimitiveType::LineStrip: return std::max(count - 1, 0);
    case GfxPrimitiveType::Points: return count;
    default: return count / 3;
    }
}

int64_t DrawClockNanosecondsGLES30()
{
    // Only the difference between two readings means anything, as the clock's starting point is
    // arbitrary.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
