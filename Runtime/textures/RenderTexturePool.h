#pragma once

// Releases the temporary render textures that were not used for the given
// number of frames (15 each frame, 0 after a level load). No temporary render
// texture is handed out yet. Main thread.
void ReleaseTemporaryRenderTextures(int framesUnused);
