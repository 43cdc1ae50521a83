#pragma once

#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"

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
