/*
 * Turns the engine's depth, stencil, raster and sampler settings into OpenGL ES calls. Depth and
 * stencil descriptions are translated once into state objects that keep the description beside the
 * GL values; the state being applied is downcast, so it must be one made by the functions here.
 * Depth is applied as the difference between two states, and raster against values the caller
 * keeps, so both rely on nothing else changing that GL state in between. Stencil state is sent in
 * full each time.
 */
#include "Runtime/devices/gles/RenderStateGLES.h"

#include <GLES2/gl2ext.h>

#include <algorithm>

#include "Runtime/devices/GraphicsCaps.h"

namespace {

// A stencil face given compare code 0 passes everything.
constexpr GLenum kCompareFunctions[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Indexed by the stencil operation code, so the order is fixed: 2 is GL_REPLACE, while 6 and 7 are
// the wrapping forms of 3 and 4.
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

GLenum GLStencilOp(int code)
{
    // A code outside 0..7 keeps the stencil value instead of reading past the table.
    return code >= 0 && code <= 7 ? kStencilOps[code] : GL_KEEP;
}

}  // namespace

GLenum GLCompareFunction(int code)
{
    // Code 4 gives GL_LEQUAL; 0, 8 and anything out of range give GL_ALWAYS.
    return code >= 0 && code <= 8 ? kCompareFunctions[code] : GL_ALWAYS;
}

std::unique_ptr<DepthStateGLES> MakeDepthStateGLES(const DepthSetup& desc)
{
    auto state = std::make_unique<DepthStateGLES>();
    // The description has to be kept as well: codes 0 and 8 both become GL_ALWAYS, so func alone
    // cannot tell a disabled test from one that passes everything.
    state->sourceState = desc;
    state->func = GLCompareFunction(desc.depthFunc);
    return state;
}

std::unique_ptr<StencilStateGLES> MakeStencilStateGLES(const StencilSetup& desc)
{
    auto state = std::make_unique<StencilStateGLES>();
    state->sourceState = desc;
    // ApplyStencilStateGLES reads these by position, and glStencilOp takes fail, depth-fail and
    // pass in this order.
    const GLenum values[8] = {GLCompareFunction(desc.stencilFuncFront), GLStencilOp(desc.stencilFailOpFront),
                              GLStencilOp(desc.stencilZFailOpFront),    GLStencilOp(desc.stencilPassOpFront),
                              GLCompareFunction(desc.stencilFuncBack),  GLStencilOp(desc.stencilFailOpBack),
                              GLStencilOp(desc.stencilZFailOpBack),     GLStencilOp(desc.stencilPassOpBack)};
    std::copy(values, values + 8, state->gl);
    return state;
}

void ApplyDepthStateGLES(const DeviceDepthState& state, const DeviceDepthState& previous)
{
    const DepthSetup& now = state.sourceState;
    const DepthSetup& before = previous.sourceState;
    if (now.depthFunc != before.depthFunc) {
        if (now.depthFunc != kFuncDisabled) {
            // The test is enabled only when it was off; going from less to equal changes just the
            // function. Coming back from disabled sends the function too, since it may differ from
            // the one GL last had.
            if (before.depthFunc == kFuncDisabled)
                GL().glEnable(GL_DEPTH_TEST);
            GL().glDepthFunc(static_cast<const DepthStateGLES&>(state).func);
        } else {
            GL().glDisable(GL_DEPTH_TEST);
        }
    }
    // Compared apart from the function. GL writes no depth while the test is off, but the mask
    // must still follow the state, because the next call assumes that previous was fully applied.
    if (now.depthWrite != before.depthWrite)
        GL().glDepthMask(now.depthWrite ? GL_TRUE : GL_FALSE);
}

void ApplyStencilStateGLES(const DeviceStencilState& state, int stencilRef, bool twoSided)
{
    const StencilSetup& desc = state.sourceState;
    const GLenum* gl = static_cast<const StencilStateGLES&>(state).gl;
    if (desc.stencilEnable)
        GL().glEnable(GL_STENCIL_TEST);
    else
        GL().glDisable(GL_STENCIL_TEST);
    const GLuint readMask = static_cast<GLuint>(desc.readMask);
    // The calls without a face set front and back together, so the one-sided branch also
    // overwrites back-face values left by an earlier two-sided state.
    if (twoSided) {
        GL().glStencilFuncSeparate(GL_FRONT, gl[0], stencilRef, readMask);
        GL().glStencilOpSeparate(GL_FRONT, gl[1], gl[2], gl[3]);
        GL().glStencilFuncSeparate(GL_BACK, gl[4], stencilRef, readMask);
        GL().glStencilOpSeparate(GL_BACK, gl[5], gl[6], gl[7]);
    } else {
        GL().glStencilFunc(gl[0], stencilRef, readMask);
        GL().glStencilOp(gl[1], gl[2], gl[3]);
    }
    // Applies to both faces, and also limits glClear: with a mask of 0 a later stencil clear
    // changes nothing.
    GL().glStencilMask(static_cast<GLuint>(desc.writeMask));
}

void ApplyRasterStateGLES(const RasterSetup& desc, int& cullMode, float& offsetFactor, float& offsetUnits)
{
    // cullMode is the caller's record of the last mode. Going from back to front sends the new
    // face even though culling is already on.
    if (desc.cullMode != cullMode) {
        if (desc.cullMode == kCullBack || desc.cullMode == kCullFront) {
            GL().glCullFace(desc.cullMode == kCullBack ? GL_BACK : GL_FRONT);
            GL().glEnable(GL_CULL_FACE);
        } else if (desc.cullMode == kCullOff) {
            GL().glDisable(GL_CULL_FACE);
        }
        cullMode = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = static_cast<float>(desc.depthBias);
    // Exact comparison is enough, as the stored values are copies of what was last sent. Factor 0
    // with units 0 turns the offset off; factor 0 with units 1 keeps it on.
    if (factor != offsetFactor || units != offsetUnits) {
        GL().glPolygonOffset(factor, units);
        if (factor == 0.0f && units == 0.0f)
            GL().glDisable(GL_POLYGON_OFFSET_FILL);
        else
            GL().glEnable(GL_POLYGON_OFFSET_FILL);
        offsetFactor = factor;
        offsetUnits = units;
    }
}

void ApplySamplerParamsGLES(GLenum target, int32_t filterMode, int32_t wrapMode, int anisoLevel, bool hasMipMap)
{
    constexpr int kFilterPoint = 0;
    constexpr int kFilterBilinear = 1;
    constexpr int kFilterTrilinear = 2;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The parameter exists only with the extension. A request for 16 on a device limited to 8 sets
    // 8.
    if (caps.hasAnisoFilter)
        GL().glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisoLevel, anisoLevel));
    const GLint wrap = wrapMode == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    GL().glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    GL().glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (filterMode == kFilterTrilinear && !hasMipMap)
        filterMode = kFilterBilinear;
    // Magnification never uses mipmaps, so bilinear and trilinear both give GL_LINEAR.
    const GLint magnify = filterMode == kFilterPoint ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                         GL_LINEAR_MIPMAP_LINEAR};
    // A mipmap filter on a texture without its mip levels would make it incomplete, so such a
    // texture minifies with the magnification filter. The clamp keeps an unknown mode inside the
    // table.
    const GLint minify = hasMipMap ? kMipFilters[std::clamp(filterMode, 0, 2)] : magnify;
    GL().glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnify);
    GL().glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minify);
}
