#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

class Component;
class Transform;

// An object of the scene: a named holder of components, always with a
// Transform.
class GameObject : public Object {
public:
    // ---- Creating and finding ----
    // A new game object with a Transform, named "New Game Object" when `name`
    // is null.
    static GameObject* New(ScriptString* name = nullptr);
    // Binds `self` (the script object being constructed) to a new game object.
    static GameObject* Internal_CreateGameObject(GameObject* self, ScriptString* name);
    // A new primitive (PrimitiveType: sphere 0, capsule 1, cylinder 2, cube 3,
    // plane 4, quad 5); null for another number.
    static GameObject* CreatePrimitive(int32_t type);
    // The active game object at a name or "/"-separated path ("/" first: from
    // a root only), or null.
    static GameObject* Find(ScriptString* name);

    // ---- Adding components (a refusal is logged and gives null) ----
    // By engine class name.
    Component* AddComponent(ScriptString* className);
    // By script type: a script class derived from ScriptBehaviour gives a
    // script component, any other class the engine component of its name.
    Component* AddComponent(System::Type* componentType);
    Component* Internal_AddComponentWithType(System::Type* componentType);

    // ---- Components of a script type ----
    Component* GetComponent(System::Type* type);
    ScriptArray* GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                       bool includeInactive, bool reverse);
    void GetComponentsForListInternal(System::Type* searchType, System::Type* elementType, bool recursive,
                                      bool includeInactive, bool reverse, ScriptObject* resultList);

    // ---- The first component of a kind, or null ----
    Transform* get_transform();
    Component* get_camera();
    Component* get_light();
    Component* get_renderer();
    Component* get_audio();
    Component* get_guiText();
    Component* get_guiTexture();

    // ---- Layer (0 to 31) and activity ----
    int32_t get_layer();
    void set_layer(int32_t value);
    bool get_active();
    void set_active(bool value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    // Sets the own active flag of the game object and all its descendants.
    void SetActiveRecursively(bool state);
    // Accepted and ignored.
    void set_isStatic(bool value);

    // ---- Tag and messages ----
    // Raises "GameObject has undefined tag!" for a tag without a name.
    ScriptString* get_tag();
    // `options` changes nothing: a message nobody receives is dropped.
    void SendMessage(ScriptString* methodName, ScriptObject* value = nullptr, int32_t options = 0);
    void BroadcastMessage(ScriptString* methodName, ScriptObject* value = nullptr, int32_t options = 0);
};

}  // namespace OrvaneEngine
