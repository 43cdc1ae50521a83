#pragma once

#include <functional>

// Which rendering API the application starts with. Candidates are tried in
// the order Metal (4), OpenGL ES 3.0 (3), OpenGL ES 2.0 (2); the first that
// passes all three tests is chosen:
//   1. the system gate: Metal and OpenGL ES 3.0 need a system of 8.0 or later;
//   2. the project gate: `allowed` (the player setting "targetIOSGraphics");
//   3. creation: `create` makes the device or context and says whether it could.
// `create` is asked only of candidates that passed the two gates. 0 when no
// candidate passes.
enum RenderingApi : int { kNoRenderingApi = 0, kApiOpenGLES2 = 2, kApiOpenGLES3 = 3, kApiMetal = 4 };

int ChooseRenderingApi(bool systemAtLeast8, const std::function<bool(int api)>& allowed,
                       const std::function<bool(int api)>& create);
