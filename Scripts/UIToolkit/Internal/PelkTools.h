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
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {
class AudioClip;
class AudioListener;
class AudioSource;
}  // namespace OrvaneEngine

namespace Pelk {

class PelkAtlas;
class PelkSprite;
class PelkWidget;
class UIPanel;

// The toolkit's static services: interface sounds at the persisted toolkit
// sound volume, active-state tests and changes of game object trees,
// children and layers, widget colliders, widget and panel depth order, the
// interface root with its camera and panel, camera side and corner points,
// pixel snapping, small files kept inside the persistent data folder, and
// the clipboard. Null arguments (destroyed engine objects included) make the
// operations do nothing or give their neutral result, except where an
// operation says it raises a null-reference error. Main thread only.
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

    // The player-preference key of the toolkit's sound volume.
    static constexpr const char* kSoundVolumeKey = "PelkSoundVolume";
    // Separator of HierarchyPath and of file paths and call names.
    static constexpr const char* kHierarchySeparator = "/";
    static constexpr const char* kPathSeparator = "/";
    // What DisplayTypeName and CallName give for a null object.
    static constexpr const char* kNullObjectName = "Null";
    static constexpr const char* kNullCallName = "[null]";
    // The method names CreateDrawCallsNow invokes, in pass order.
    static constexpr const char* kDrawCallPassNames[3] = {"Start", "Update", "LateUpdate"};
    // An interface sound repeated within this time (seconds) is dropped.
    static constexpr float kSoundRepeatInterval = 0.1f;
    static constexpr float kSilentVolume = 0.01f;
    static constexpr int32_t kSoundPriority = 50;

    // The listener whose object plays interface sounds.
    static OrvaneEngine::AudioListener* listener;
    // The sound volume has been read from the preferences.
    static bool volumeLoaded;
    // The toolkit's sound volume (0..1 by convention, not clamped).
    static float soundVolume;
    // Game time and clip of the last interface-sound request.
    static float lastSoundTime;
    static OrvaneEngine::AudioClip* lastSound;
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

    // ---- Interface sounds ----
    // Read from the preferences on the first call, cached afterwards.
    static float get_soundVolume();
    // A different value is kept and written to the preferences; an equal
    // one writes nothing.
    static void set_soundVolume(float value);
    // Plays the clip once through the listener's audio source (added, and
    // the listener too, when missing). Null for a null clip, silence
    // (sound volume × volume not above 0.01) or the same clip again within
    // 0.1 s of game time.
    static OrvaneEngine::AudioSource* PlayUISound(OrvaneEngine::AudioClip* clip);
    static OrvaneEngine::AudioSource* PlayUISound(OrvaneEngine::AudioClip* clip, float volume);
    static OrvaneEngine::AudioSource* PlayUISound(OrvaneEngine::AudioClip* clip, float volume, float pitch);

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
    // The object's own active flag.
    static void SetSelfActive(OrvaneEngine::GameObject* go, bool state);
    // Each direct child activated (without compatibility mode) or deactivated.
    static void SetChildrenActive(OrvaneEngine::GameObject* go, bool state);

    // ---- Hierarchy ----
    // A new empty object; under parent (placed at its origin, on its layer)
    // when there is one.
    static OrvaneEngine::GameObject* CreateChild(OrvaneEngine::GameObject* parent, bool undo = false);
    // parent is child or one of its ancestors.
    static bool IsDescendant(OrvaneEngine::Transform* parent, OrvaneEngine::Transform* child);
    // Every descendant of t (not t) gets the layer.
    static void SetLayerBelow(OrvaneEngine::Transform* t, int32_t layer);
    // An instance of the prefab (null unless it is a game object), placed
    // under parent like CreateChild when both exist.
    static OrvaneEngine::GameObject* InstantiateChild(OrvaneEngine::GameObject* parent,
                                                      OrvaneEngine::GameObject* prefab);
    // The object of the top-most transform above go (go without a parent).
    static OrvaneEngine::GameObject* GetRootObject(OrvaneEngine::GameObject* go);
    // go and every descendant get the layer.
    static void SetTreeLayer(OrvaneEngine::GameObject* go, int32_t layer);
    // The names from the top-most ancestor down to go, joined by "/";
    // empty for null.
    static std::string HierarchyPath(OrvaneEngine::GameObject* go);
    // The object's type name as DisplayTypeName<T> gives it; "Null" for a
    // null or destroyed object.
    static std::string DisplayTypeName(OrvaneEngine::Object* obj);
    // The type's full name cut after its last '/', then "/" and the method
    // when one is named; "[null]" for null.
    static std::string CallName(ScriptObject* obj, const std::string& method);
    // A transform stands for its object. Outside play mode destroyed at
    // once; in play mode a game object leaves the hierarchy at once and is
    // destroyed at the end of the frame.
    static void Destroy(OrvaneEngine::Object* obj);
    // Destroyed at the end of the frame (the player has no editor).
    static void DestroyImmediate(OrvaneEngine::Object* obj);
    // The message to every loaded game object, no receiver required.
    static void BroadcastToAll(ScriptString* message);
    static void BroadcastToAll(ScriptString* message, ScriptObject* argument);
    // Editor hooks: nothing in the player.
    static void RecordUndo(OrvaneEngine::Object*) {}
    static void MarkDirty(OrvaneEngine::Object*) {}
    // Null or without characters.
    static bool IsEmptyText(ScriptString* s) { return s == nullptr || s->Length() == 0; }
    // The same characters (ordinal); null equals only null.
    static bool SameText(ScriptString* a, ScriptString* b)
    {
        return a == nullptr || b == nullptr ? a == b : a->View() == b->View();
    }
    // Lower case of ASCII and Latin-1 letters; other units are kept.
    static char16_t LowerCaseUnit(char16_t c);
    // The culture's order of names: letters compared ignoring case first,
    // then lower case before upper case; an absent name sorts first.
    static int32_t CompareNames(ScriptString* a, ScriptString* b);
    // min when min equals max, else a random integer in [min, max].
    static int32_t RandomInt(int32_t min, int32_t max);
    // Builds the draw calls of the widgets and panels below root now.
    static void CreateDrawCallsNow(OrvaneEngine::GameObject* root);
    // OnParentChanged on every rect of go's active subtree.
    static void NotifyParentChanged(OrvaneEngine::GameObject* go);
    // Widgets snap to pixels; objects with neither an anchor nor a root
    // round their local position and scale; then the children, depth first.
    static void SnapToPixelGrid(OrvaneEngine::Transform* t);
    // Each component rounded to the nearest integer, halves to even.
    static OrvaneEngine::Vector3 RoundVector(OrvaneEngine::Vector3 v);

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
    // T on the object, added when it has none.
    template <class T>
    static T* GetOrAddComponent(OrvaneEngine::GameObject* go)
    {
        T* found = RequireObject(go)->GetComponent<T>();
        return OrvaneEngine::Object::op_Implicit(found) ? found : go->AddComponent<T>();
    }
    // A new 100 × 100 widget of type T under parent, at the parent's next
    // free depth (taken before the child exists) or at the given depth.
    template <class T>
    static T* AddChildWidget(OrvaneEngine::GameObject* parent)
    {
        const int32_t depth = NextFreeDepth(RequireObject(parent));
        return AddChildWidget<T>(parent, depth);
    }
    template <class T>
    static T* AddChildWidget(OrvaneEngine::GameObject* parent, int32_t depth)
    {
        T* w = CreateChild<T>(parent);
        SizeNewWidget(static_cast<PelkWidget*>(w), depth);
        return w;
    }
    // The parameterless instance method of that name, public or not, on
    // each T of the object (inactive ones included) in order; components
    // without one are passed over. A raised error ends the walk.
    template <class T>
    static void InvokeOnComponents(OrvaneEngine::GameObject* go, ScriptString* methodName)
    {
        Array<T*>* comps = RequireObject(go)->GetComponents<T>();
        for (int32_t i = 0; comps != nullptr && i < comps->Count(); ++i)
            InvokeByName((*comps)[static_cast<uintptr_t>(i)], methodName);
    }
    // InvokeOnComponents on root, then on each child's tree in sibling
    // order (depth first).
    template <class T>
    static void InvokeOnTree(OrvaneEngine::GameObject* root, ScriptString* methodName)
    {
        InvokeOnComponents<T>(root, methodName);
        OrvaneEngine::Transform* t = root->get_transform();
        const int32_t count = t->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            InvokeOnTree<T>(t->GetChild(i)->get_gameObject(), methodName);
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

    // ---- Depths and raycast order ----
    // A widget on go: its hit depth. Else the least hit depth of the enabled
    // widgets of go's active subtree; 0 without widgets, INT_MAX when none
    // of them is enabled.
    static int32_t RaycastDepth(OrvaneEngine::GameObject* go);
    // One more than the largest widget depth of go's active subtree (0
    // without widgets); optionally skipping widgets on other objects that
    // carry a collider.
    static int32_t NextFreeDepth(OrvaneEngine::GameObject* go);
    static int32_t NextFreeDepth(OrvaneEngine::GameObject* go, bool ignoreChildrenWithColliders);
    // What ShiftDepth did.
    enum ShiftResult : int32_t { kShiftedNothing = 0, kShiftedPanels = 1, kShiftedWidgets = 2 };
    // Panels of go's subtree (when go has one), else the widgets of go's
    // subtree in go's nearest panel, moved by adjustment.
    static int32_t ShiftDepth(OrvaneEngine::GameObject* go, int32_t adjustment);
    static void RaiseToFront(OrvaneEngine::GameObject* go);
    static void LowerToBack(OrvaneEngine::GameObject* go);
    static void CompactDepths();
    // Depths made dense from 0 in the widgets' (panels') order, equal
    // depths kept equal.
    static void CompactWidgetDepths();
    static void CompactWidgetDepths(OrvaneEngine::GameObject* go);
    static void CompactWidgetDepths(Array<PelkWidget*>* list);
    static void CompactPanelDepths();

    // A child sprite widget (AddChildWidget) of the atlas and sprite name,
    // sliced when the atlas's record of the name has borders.
    static PelkSprite* CreateChildSprite(OrvaneEngine::GameObject* go, PelkAtlas* atlas, ScriptString* spriteName);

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

    // ---- Files and clipboard ----
    // False on the platforms without file access (3 and 5).
    static bool get_fileAccess();
    // Writes the bytes to the file of that name in the persistent data
    // folder, through a temporary file renamed over the old one; null bytes
    // delete the file (true). Names that are empty, absolute, or hold a
    // separator, ".." or a NUL are refused with an error: false.
    static bool SaveFile(ScriptString* fileName, Array<uint8_t>* bytes);
    // The bytes of the file; null when it is missing or the name is refused.
    static Array<uint8_t>* LoadFile(ScriptString* fileName);
    // The engine's copy buffer.
    static ScriptString* get_clipboard();
    static void set_clipboard(ScriptString* value);

    // ---- Colours ----
    // Older names of PelkText's: the six upper-case hexadecimal digits of
    // red, green and blue; six digits read from offset; the text without
    // its markup tags.
    static ScriptString* EncodeColor(OrvaneEngine::Color c);
    static OrvaneEngine::Color ParseColor(ScriptString* text, int32_t offset);
    static ScriptString* StripSymbols(ScriptString* text);
    // Unchanged at alpha 1, else red, green and blue times alpha.
    static OrvaneEngine::Color ApplyPremultipliedAlpha(OrvaneEngine::Color c);

    // ---- Colliders ----
    // Gives go a trigger collider fitted to its widget (2D under a 2D event
    // camera) unless it has one; a box collider present is fitted, any other
    // collider left alone.
    static void AttachWidgetCollider(OrvaneEngine::GameObject* go, bool considerInactive = false);
    // Fits the object's box collider (else its 2D box collider) to its widget.
    static void FitWidgetCollider(OrvaneEngine::GameObject* go, bool considerInactive = false);
    // To the widget's local corners (or, for a 3D box with a narrowed draw
    // region, its drawing rectangle); without a widget to the bounds of the
    // widgets below, flat in z.
    static void FitWidgetCollider(OrvaneEngine::BoxCollider* box, bool considerInactive);
    static void FitWidgetCollider(OrvaneEngine::BoxCollider2D* box, bool considerInactive);

private:
    // go itself; a null-reference error for an absent one.
    static OrvaneEngine::GameObject* RequireObject(OrvaneEngine::GameObject* go);
    static void SizeNewWidget(PelkWidget* w, int32_t depth);
    static void InvokeByName(ScriptObject* target, ScriptString* methodName);
    // The file's path in the persistent data folder, or empty (logged) for
    // a name that would leave it.
    static std::string PersistentFilePath(ScriptString* fileName);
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
