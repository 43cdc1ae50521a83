/*
 * Gives both camera passes empty bodies, so calls return at once.
 */
#include "Runtime/rendering/RenderManager.h"

void RenderManager::RenderOffScreenCameras() {}

void RenderManager::RenderOnScreenCameras() {}
