#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

class UIPanel;

// The toolkit's static services: active-state tests and changes of game
// object trees, children and layers, the interface root with its camera and
// panel, and camera side and corner points. Null arguments (destroyed
// engine objects included) make the operations do nothing or give their
// neutral result. Main thread only.
class PelkTools : public ScriptObject {
public:
    // Layer names the interface root is put on: the first, else the second.
    static constexpr const char* kInterfaceLayerName = "UI";
    static constexpr const char* kSecondInterfaceLayerName = "2D UI";
    static constexpr const char* kRootName3D = "Pelk Root (3D)";
    static constexpr const char* kRootName2D = "Pelk Root";
    // The leading texts DisplayTypeName removes: the interface prefix, else
    // the engine namespace and its dot.
    static constexpr const char* kInterfacePrefix = "UI";
    static constexpr const char* kEngineNamespacePrefix = "OrvaneEngine.";

    // Shared result of CameraSides and CameraCorners, valid until the next
    // call of either.
    static Array<OrvaneEngine::Vector3>* cornerScratch;

    // The culling-mask bit of a layer; layers wrap at 32.
    static int32_t LayerBit(int32_t layer)
    {
        return static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    }

    // Screen width and height in pixels.
    static OrvaneEngine::Vector2 get_screenSize();

    // ---- Active state ----
    // The behaviour exists, is enabled and its object is active in the hierarchy.
    static bool GetActive(OrvaneEngine::Behaviour* behaviour);
    static bool IsActive(OrvaneEngine::Behaviour* behaviour) { return GetActive(behaviour); }
    // The object exists and is active in the hierarchy.
    static bool GetActive(OrvaneEngine::GameObject* go);
    static void SetActiveTree(OrvaneEngine::GameObject* go, bool state);
    // Activation activates the object (and, in compatibility mode, its
    // children when none of them is active by itself) and attaches the
    // widgets below to their panels; deactivation deactivates the object.
    static void SetActiveTree(OrvaneEngine::GameObject* go, bool state, bool compatibilityMode);
    static void ActivateTransform(OrvaneEngine::Transform* t, bool compatibilityMode = false);
    static void DeactivateTransform(OrvaneEngine::Transform* t);
    // Every widget at or below t joins its panel, depth first.
    static void AttachWidgetsToPanels(OrvaneEngine::Transform* t);

    // ---- Hierarchy ----
    // A new empty object; under parent (placed at its origin, on its layer)
    // when there is one.
    static OrvaneEngine::GameObject* CreateChild(OrvaneEngine::GameObject* parent, bool undo = false);
    // parent is child or one of its ancestors.
    static bool IsDescendant(OrvaneEngine::Transform* parent, OrvaneEngine::Transform* child);
    // Every descendant of t (not t) gets the layer.
    static void SetLayerBelow(OrvaneEngine::Transform* t, int32_t layer);
    // Destroyed at the end of the frame (the player has no editor).
    static void DestroyImmediate(OrvaneEngine::Object* obj);

    // A child named after T's type, carrying a new T.
    template <class T>
    static T* CreateChild(OrvaneEngine::GameObject* parent)
    {
        return AddNamedComponent<T>(CreateChild(parent));
    }
    template <class T>
    static T* CreateChild(OrvaneEngine::GameObject* parent, bool undo)
    {
        return AddNamedComponent<T>(CreateChild(parent, undo));
    }
    // T's full type name without the interface or the engine namespace prefix.
    template <class T>
    static std::string DisplayTypeName()
    {
        return DisplayName(ScriptClassOf<T*>());
    }
    static std::string DisplayName(ScriptClass* klass);

    // ---- Finding components ----
    // T on the object or the nearest ancestor, inactive ones included;
    // absent for an absent or destroyed object.
    template <class T>
    static T* FindUpward(OrvaneEngine::GameObject* go)
    {
        if (!OrvaneEngine::Object::op_Implicit(go))
            return nullptr;
        T* found = go->GetComponent<T>();
        for (OrvaneEngine::Transform* t = go->get_transform()->get_parent(); found == nullptr && t != nullptr; t = t->get_parent())
            found = t->get_gameObject()->GetComponent<T>();
        return found;
    }
    // T on the transform's object or the nearest ancestor active in the
    // hierarchy.
    template <class T>
    static T* FindUpward(OrvaneEngine::Transform* transform)
    {
        if (!OrvaneEngine::Object::op_Implicit(transform))
            return nullptr;
        return transform->GetComponentInAncestors<T>();
    }
    // Every loaded object of T's type; absent when the engine's array is not
    // one of T.
    template <class T>
    static Array<T*>* FindAllOfType()
    {
        ScriptArray* found = OrvaneEngine::Object::FindObjectsOfType(ScriptCasts::TypeOf<T>());
        return ScriptCasts::CastArray<T>(found);
    }

    // ---- Interface root ----
    // The panel of a fitting interface root, made with its root, camera
    // and listener when there is none; see BuildUIHierarchy(Transform, ...).
    static UIPanel* BuildUIHierarchy(bool advanced3D, int32_t layer = -1);
    // With trans, its top object ends up under the panel (or gets a panel of
    // its own when the panel is already below it). Without any interface
    // layer name defined the root goes on layer 0.
    static UIPanel* BuildUIHierarchy(OrvaneEngine::Transform* trans, bool advanced3D, int32_t layer);

    // ---- Cameras ----
    // The first event camera, then the main camera, then any enabled
    // camera that sees the layer; null when none does.
    static OrvaneEngine::Camera* CameraForLayer(int32_t layer);
    // Left, top, right and bottom middle points of the camera's view at
    // depth (default: halfway between the clip planes); null without a camera.
    static Array<OrvaneEngine::Vector3>* CameraSides(OrvaneEngine::Camera* cam);
    static Array<OrvaneEngine::Vector3>* CameraSides(OrvaneEngine::Camera* cam, float depth);
    static Array<OrvaneEngine::Vector3>* CameraSides(OrvaneEngine::Camera* cam, OrvaneEngine::Transform* relativeTo);
    static Array<OrvaneEngine::Vector3>* CameraSides(OrvaneEngine::Camera* cam, float depth,
                                                     OrvaneEngine::Transform* relativeTo);
    // Bottom-left, top-left, top-right and bottom-right corners.
    static Array<OrvaneEngine::Vector3>* CameraCorners(OrvaneEngine::Camera* cam);
    static Array<OrvaneEngine::Vector3>* CameraCorners(OrvaneEngine::Camera* cam, float depth);
    static Array<OrvaneEngine::Vector3>* CameraCorners(OrvaneEngine::Camera* cam,
                                                       OrvaneEngine::Transform* relativeTo);
    static Array<OrvaneEngine::Vector3>* CameraCorners(OrvaneEngine::Camera* cam, float depth,
                                                       OrvaneEngine::Transform* relativeTo);

    // ---- Colliders ----
    // Fits the object's box collider (else its 2D box collider) to its widget.
    static void FitWidgetCollider(OrvaneEngine::GameObject* go, bool considerInactive = false);
    // To the widget's local corners (or, for a 3D box with a narrowed draw
    // region, its drawing rectangle); without a widget to the bounds of the
    // widgets below, flat in z.
    static void FitWidgetCollider(OrvaneEngine::BoxCollider* box, bool considerInactive);
    static void FitWidgetCollider(OrvaneEngine::BoxCollider2D* box, bool considerInactive);

private:
    template <class T>
    static T* AddNamedComponent(OrvaneEngine::GameObject* go)
    {
        go->set_name(ScriptString::NewUtf8(DisplayTypeName<T>().c_str()));
        return static_cast<T*>(go->AddComponent(ScriptCasts::TypeOf<T>()));
    }
    static Array<OrvaneEngine::Vector3>* ViewPoints(OrvaneEngine::Camera* cam, float depth,
                                                    OrvaneEngine::Transform* relativeTo, bool corners);
    static int32_t InterfaceLayer();
};

}  // namespace Pelk
