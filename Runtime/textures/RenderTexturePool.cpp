/*
 * The call has an empty body and ignores its frame count.
 */
#include "Runtime/textures/RenderTexturePool.h"

void ReleaseTemporaryRenderTextures(int /*framesUnused*/) {}
