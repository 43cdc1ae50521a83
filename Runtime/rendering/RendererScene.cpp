#include "Runtime/rendering/RendererScene.h"

void RendererScene::RefreshChanged() {}

void UpdateChangedRendererBounds() {}

void ReleaseIntermediateRenderers() {}
