/*
 * The skinning pass returns at once, with no work done.
 */
#include "Runtime/geometry/SkinnedMeshRenderer.h"

void SkinnedMeshRenderer::UpdateAllSkinning() {}
