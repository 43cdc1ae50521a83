#include "Runtime/devices/gles/ImmediateDrawGLES.h"

#include <algorithm>

#include "Runtime/devices/gles/GLFunctions.h"

int DrawImmediateBatchGLES(GfxPrimitiveType type, int count)
{
    switch (type) {
    case GfxPrimitiveType::Triangles:
        GL().glDrawArrays(GL_TRIANGLES, 0, count);
        return count / 3;
    case GfxPrimitiveType::TriangleStrip:
        // A strip of fewer than three vertices draws no triangle.
        GL().glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        return std::max(count - 2, 0);
    case GfxPrimitiveType::Quads: {
        // A trailing partial quad has no indices of its own: drawing it would
        // read vertices past the batch.
        const int quads = count / 4;
        GL().glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        return quads * 2;
    }
    case GfxPrimitiveType::Lines:
        GL().glDrawArrays(GL_LINES, 0, count);
        return count / 2;
    default:
        return -1;
    }
}
