#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

// The toolkit's static services: finding components up the hierarchy,
// creating children, the cameras that render a layer and the sides of
// their views. Main thread only; the results of CameraSides live in
// cornerScratch until the next such query.
class PelkTools : public ScriptObject {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Transform = OrvaneEngine::Transform;
    using Camera = OrvaneEngine::Camera;
    using Points = Array<OrvaneEngine::Vector3>;

    // The leading texts DisplayTypeName removes: the interface prefix (the
    // first interface layer's name), else the engine namespace and its dot.
    static constexpr const char* kInterfacePrefix = "UI";
    static constexpr const char* kEngineNamespacePrefix = "OrvaneEngine.";

    static Points* cornerScratch;

    // ---- Activity ----
    // The behaviour exists, is enabled and its object active in the hierarchy.
    static bool GetActive(OrvaneEngine::Behaviour* behaviour);
    // The object exists and is active in the hierarchy.
    static bool GetActive(GameObject* go);

    // ---- Children ----
    // A new empty object; under parent (when it exists) at the origin with
    // identity rotation, unit scale and parent's layer.
    static GameObject* CreateChild(GameObject* parent);
    static GameObject* CreateChild(GameObject* parent, bool undo);
    // A child named after T's type, carrying a new T.
    template <class T>
    static T* CreateChild(GameObject* parent)
    {
        return AddNamedComponent<T>(CreateChild(parent));
    }
    template <class T>
    static T* CreateChild(GameObject* parent, bool undo)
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
    static T* FindUpward(GameObject* go)
    {
        if (!OrvaneEngine::Object::op_Implicit(go))
            return nullptr;
        T* found = go->GetComponent<T>();
        for (Transform* t = go->get_transform()->get_parent(); found == nullptr && t != nullptr; t = t->get_parent())
            found = t->get_gameObject()->GetComponent<T>();
        return found;
    }
    // T on the transform's object or the nearest ancestor active in the
    // hierarchy.
    template <class T>
    static T* FindUpward(Transform* transform)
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

    // ---- Cameras ----
    // The camera that renders the layer: the main camera when it sees the
    // layer, else the first enabled camera that does; none otherwise.
    static Camera* CameraForLayer(int32_t layer);
    // Left, top, right, bottom of the camera's view at the depth (default:
    // midway between the clip planes), in relativeTo's space when given.
    static Points* CameraSides(Camera* camera, float depth, Transform* relativeTo);
    static Points* CameraSides(Camera* camera, Transform* relativeTo);

    // ---- Colliders ----
    // Fits a box collider of the object to its widget.
    static void FitWidgetCollider(GameObject* go, bool considerInactive = false);

private:
    template <class T>
    static T* AddNamedComponent(GameObject* go)
    {
        go->set_name(ScriptString::NewUtf8(DisplayTypeName<T>().c_str()));
        return static_cast<T*>(go->AddComponent(ScriptCasts::TypeOf<T>()));
    }
};

}  // namespace Pelk
