#pragma once

// Renders the cameras of the frame: first those that render into textures,
// then those that render to the screen, each culled and drawn in depth order.
// No camera exists yet, so a frame renders nothing. Main thread.
class RenderManager {
public:
    static void RenderOffScreenCameras();
    static void RenderOnScreenCameras();
};
