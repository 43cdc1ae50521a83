#pragma once

class Matrix4x4f;

// What a super-size screenshot asks of the rendering pipeline, between the
// read-backs of its tiles. The base class draws nothing: without a pipeline
// that installs its own pass, every tile reads back the frame as it stands.
// Main thread.
class ScreenshotRenderPass {
public:
    virtual ~ScreenshotRenderPass() = default;

    // Before the first tile: remember every camera's normalized viewport
    // rectangle and every texture's mip-map bias, and add -1 - log2(superSize)
    // to the bias of textures with mip maps.
    virtual void Begin(int /*superSize*/) {}
    // Give every camera the projection jittered for tile (column, row) (see
    // JitterProjectionForTile), then draw the on-screen cameras, repaint the
    // immediate-mode GUI and draw the overlay canvases.
    virtual void RenderTile(int /*column*/, int /*row*/, int /*superSize*/) {}
    // After the last tile: restore the texture biases and the camera
    // viewports and return the cameras to automatic projection.
    virtual void End() {}
};

// The pass super-size captures use; null goes back to the base (drawing
// nothing). The caller keeps ownership.
void SetScreenshotRenderPass(ScreenshotRenderPass* pass);
ScreenshotRenderPass& CurrentScreenshotRenderPass();

// Shifts a camera's projection by the sub-pixel offset of tile (column, row)
// of superSize x superSize: dx = (column / superSize - 0.5) / (pixelWidth *
// 0.5), dy likewise with row and pixelHeight. An orthographic projection
// loses dx and dy from its x and y translation; a perspective one gains them
// in the terms that multiply z into x and y.
void JitterProjectionForTile(Matrix4x4f& projection, bool orthographic, int column, int row, int superSize,
                             float pixelWidth, float pixelHeight);
