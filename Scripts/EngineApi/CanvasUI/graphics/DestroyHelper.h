#pragma once

namespace OrvaneEngine {
class Object;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// Destroys the objects the canvas library made for itself (material copies,
// helper objects) the way the current mode allows.
class DestroyHelper {
public:
    // Nothing for null. While playing, a game object is first detached from
    // its parent and then destroyed at the end of the frame; outside play
    // mode the object goes at once.
    static void Destroy(Object* obj);
    // Nothing for null. In the editor at once, else at the end of the frame.
    static void DestroyImmediate(Object* obj);
};

}  // namespace OrvaneEngine::CanvasUI
