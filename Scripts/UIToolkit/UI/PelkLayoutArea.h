#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

class PelkRoot;
class PelkWidget;
class UIPanel;

// The area that an anchor places its object in and a stretch sizes its
// object to: the bounds of a container widget, the clip region of a
// container panel (the whole virtual screen for a panel that does not clip),
// the bounds of the widgets under a container, or else a camera's pixel
// rectangle. Main thread only.
struct PelkLayoutArea {
    enum class Source { None, Widget, Panel, Container, Camera };

    // None: there is neither a container nor a camera; the rect is zero.
    Source source = Source::None;
    OrvaneEngine::Rect rect;
    // The container's panel, whatever the source; null without one.
    UIPanel* containerPanel = nullptr;

    // boundsSpace: the transform whose space widget bounds are taken in (a
    // destroyed or absent one: the container's own space). root: the root
    // whose virtual height scales a panel's unclipped area (0.5 of the
    // screen on either side without one).
    static PelkLayoutArea Find(OrvaneEngine::GameObject* container, OrvaneEngine::Camera* viewCamera, PelkRoot* root,
                               OrvaneEngine::Transform* boundsSpace);

    // Where an anchor's point v of this area (in the area's space) lands in
    // the world, for an object now at `current`: through the camera at the
    // object's depth (whole pixels on an orthographic camera), else rounded
    // to whole units and taken from the container panel's space or from
    // boundsSpace (when alive), at the object's own z. Halves round to even.
    OrvaneEngine::Vector3 PlacePoint(OrvaneEngine::Vector3 v, OrvaneEngine::Camera* viewCamera,
                                     OrvaneEngine::Transform* boundsSpace, OrvaneEngine::Vector3 current) const;

    // At Start: an old-data container moved into an empty `container` (and
    // cleared); an empty `viewCamera` becomes the camera that draws the
    // object's layer.
    static void AdoptSources(OrvaneEngine::GameObject* self, OrvaneEngine::GameObject*& container,
                             PelkWidget*& legacyContainer, OrvaneEngine::Camera*& viewCamera);

    // Adds (listen) or removes the target's parameterless method to the
    // event cameras' screen-size hook.
    static void ListenToScreenSize(OrvaneEngine::ScriptBehaviour* target, const char* method, bool listen);
};

}  // namespace Pelk
