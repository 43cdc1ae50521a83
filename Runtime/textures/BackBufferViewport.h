#pragma once

// The viewport that binding the back buffer sets on the device: the camera
// registry's window rectangle, rounded to whole pixels and turned to the
// device's origin. The registry installs itself as the source; until one is
// installed the window is (0, 0, width, height) of the device's back-buffer
// colour surface, or the registry's initial (0, 0, 128, 128) while that
// surface has no size (or there is no device). Main thread.

struct ViewportRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class BackBufferViewportSource {
public:
    virtual ~BackBufferViewportSource() = default;
    // The window rectangle in the device's pixels and origin.
    virtual ViewportRect GetBackBufferViewport() const = 0;
};

// Installs the source (null: the default above). The source must outlive its
// installation.
void SetBackBufferViewportSource(const BackBufferViewportSource* source);
ViewportRect GetBackBufferViewport();
