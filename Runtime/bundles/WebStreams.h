#pragma once

// The per-frame upkeep of the web streams (downloads feeding bundles and
// requests). No web stream exists yet. Main thread.
void UpdateWebStreams();
