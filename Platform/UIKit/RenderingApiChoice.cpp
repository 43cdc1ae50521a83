/*
 * Tries Metal, then OpenGL ES 3, then OpenGL ES 2, and returns the first that is both allowed and
 * created.
 */
#include "Platform/UIKit/RenderingApiChoice.h"

int ChooseRenderingApi(bool systemAtLeast8, const std::function<bool(int api)>& allowed,
                       const std::function<bool(int api)>& create)
{
    for (int api : {kApiMetal, kApiOpenGLES3, kApiOpenGLES2}) {
        if (api != kApiOpenGLES2 && !systemAtLeast8)
            continue;
        // The order matters: create runs only for an allowed API, and its failure moves on to the
        // next.
        if (allowed(api) && create(api))
            return api;
    }
    return kNoRenderingApi;
}
