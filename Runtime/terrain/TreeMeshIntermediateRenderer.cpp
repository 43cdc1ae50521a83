/*
 * Applies one frame's state to a near tree's renderer, with a single flag governing both casting
 * and receiving shadows.
 */
#include "Runtime/terrain/TreeMeshIntermediateRenderer.h"

void TreeMeshIntermediateRenderer::UpdateForFrame(int layer, bool shadows, int lightmapIndex,
                                                  const PropertyBlock& properties)
{
    m_Layer = SanitizeLayer(layer);
    SetCastShadows(shadows);
    SetReceiveShadows(shadows);
    SetLightmapIndex(lightmapIndex);
    SetPropertyBlock(properties);
}
