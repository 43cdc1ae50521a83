#pragma once

namespace OrvaneEngine {

// An entry of the download cache's index. An empty record for now: the
// engine looks the class up by name when the script manager awakens.
struct CacheIndex {};

}  // namespace OrvaneEngine
