#pragma once

// Releases the material state kept for one frame (at the end of every player
// frame). Materials keep no per-frame state yet. Main thread.
void ReleaseFrameMaterialState();
