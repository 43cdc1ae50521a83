#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/RaycastHit2D.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Tells game objects once a frame that the mouse (emulated from touches on a
// touch screen) is over them, went down on them, drags them or came up on
// them. Script components receive these messages by implementing methods
// without parameters under these names; an object without the method is
// skipped silently:
//
//   "OnMousePress"     the button went down over the object
//   "OnMouseDragging"  every frame the button stays down after a press on it
//   "OnMouseClick"     the button came up over the object it went down on
//   "OnMouseRelease"   the button came up after a press on the object,
//                      wherever the mouse is then (after the click, if any)
//   "OnMouseEntered"   the mouse came over the object
//   "OnMouseHover"     every frame the mouse is over the object, the frame
//                      it entered included
//   "OnMouseExited"    the mouse left the object
//
// Each camera is asked what lies under the mouse in three independent ways,
// the hit kinds: its GUI layer (0), 3D physics (1) and 2D physics (2). Every
// kind keeps its own hover and press state, so one frame may send messages to
// up to three objects. Cameras are visited in the engine's order (screen
// cameras in render order, then texture cameras): a later camera overwrites
// what an earlier one found, and one that clears to skybox or solid colour
// and finds nothing hides what is behind it. Objects on layer 2 ("Ignore
// Raycast") are never hit. The state lives for the process; a record naming
// a destroyed object counts as empty. Main thread only.
class SendMouseEvents : public System::Object {
public:
    static constexpr const char* kPressMessage = "OnMousePress";
    static constexpr const char* kDragMessage = "OnMouseDragging";
    static constexpr const char* kClickMessage = "OnMouseClick";
    static constexpr const char* kReleaseMessage = "OnMouseRelease";
    static constexpr const char* kEnterMessage = "OnMouseEntered";
    static constexpr const char* kOverMessage = "OnMouseHover";
    static constexpr const char* kExitMessage = "OnMouseExited";

    static constexpr int32_t kGUILayerHit = 0;
    static constexpr int32_t kPhysicsHit = 1;
    static constexpr int32_t kPhysics2DHit = 2;
    static constexpr int32_t kHitKindCount = 3;

    // The game object under the mouse and the camera it was found through.
    struct MouseHitRecord {
        GameObject* target = nullptr;
        Camera* camera = nullptr;

        // Both the target and the camera are live engine objects.
        bool IsSet() const;
        // Targets and cameras compare equal as engine objects (a destroyed
        // object equals null).
        static bool op_Equality(MouseHitRecord lhs, MouseHitRecord rhs);
        // Sends the message to the target with no argument, no receiver
        // required; a null target raises "System"."NullReferenceException".
        void SendMessage(ScriptString* name);
    };

    // Once a frame, from the player loop after the immediate-mode GUI has
    // handled its events. With `mouseUsed` (a GUI handler took this frame's
    // press or release) nothing is hit-tested, so hover and press state winds
    // down through exit and release messages. With `skipRenderTextureCameras`
    // cameras drawing into a texture are left out.
    static void DoSendMouseEvents(bool mouseUsed, bool skipRenderTextureCameras);
    // The messages of one hit kind (0..2; others raise
    // "System"."IndexOutOfRangeException") for what is under the mouse now.
    static void DispatchHitEvents(int32_t kind, MouseHitRecord hit);

private:
    ORVANE_SCRIPT_ACCESS;

    // What one camera sees under the mouse, written over the current hits.
    static void HitTestCamera(Camera* camera, Vector3 mousePosition);
    static void HitTestGUILayer(Camera* camera, Vector3 mousePosition);
    // The length of the camera's view along the ray: infinite for a ray
    // (nearly) parallel to the screen.
    static float RayLength(Camera* camera, const Ray& ray);
    // The visiting order of this frame's cameras; returns how many there are.
    static int32_t FillCameraBuffer();
    // Makes the state on first use.
    static void EnsureState();
    static MouseHitRecord& HitAt(Array<MouseHitRecord>* hits, int32_t kind);
    static void Send(MouseHitRecord& hit, int32_t message);

    static Array<MouseHitRecord>* s_LastHits;
    static Array<MouseHitRecord>* s_PressHits;
    static Array<MouseHitRecord>* s_CurrentHits;
    static Array<RaycastHit2D>* s_Hit2DBuffer;
    static Array<Camera*>* s_Cameras;
    // The seven message names as script strings, made once.
    static Array<ScriptString*>* s_MessageNames;
};

}  // namespace OrvaneEngine
