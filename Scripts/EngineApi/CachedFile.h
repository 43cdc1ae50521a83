#pragma once

namespace OrvaneEngine {

// A file of the download cache. An empty record for now: the engine looks
// the class up by name when the script manager awakens.
struct CachedFile {};

}  // namespace OrvaneEngine
