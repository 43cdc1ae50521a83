#pragma once

namespace OrvaneEngine {

// A bone of an avatar's skeleton description; it holds nothing yet.
struct SkeletonBone {};

}  // namespace OrvaneEngine
