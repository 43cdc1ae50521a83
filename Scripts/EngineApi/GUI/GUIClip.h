#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// The script side's way to the engine's GUI clip stack and GUI matrix. All
// static; main thread only.
class GUIClip : public ScriptObject {
public:
    // Opens a clip group over the screen rectangle, scrolled by scrollOffset
    // and drawn moved by renderOffset; resetOffset starts the offsets anew
    // instead of adding to the enclosing group's.
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    // Closes the innermost clip group.
    static void Pop();
    // The point in the current GUI space as a screen point.
    static Vector2 Unclip_Vector2(Vector2 point);
    // The GUI matrix in force.
    static Matrix4x4 GetMatrix();
    static void SetMatrix(Matrix4x4 matrix);
};

}  // namespace OrvaneEngine
