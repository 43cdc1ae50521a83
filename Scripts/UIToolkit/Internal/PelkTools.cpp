/*
 * Gathers the static helpers that interface code leans on: switching object trees on and off,
 * building a root with its camera and panel, placing children, sizing colliders, ordering depths,
 * playing sounds and reading or writing small files. Nothing here is kept per instance; the state
 * shared between calls is a cached sound listener, the loaded volume, the last sound played and
 * one reusable array of four points. Many helpers return quietly when given a missing object,
 * while a few raise a script exception instead. The depth helpers work in two steps, a shift by a
 * large amount and then a renumbering that closes the gaps. The file helpers both go through one
 * path check before they touch the disk.
 */
#include "Scripts/UIToolkit/Internal/PelkTools.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/TextFieldEditor.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkReflection.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkAnchor.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;

// Filled by PlayUISound on first need and looked up again when the listener has gone or become
// inactive.
AudioListener* PelkTools::listener = nullptr;
// False until the stored volume has been read or a new one set; until then soundVolume holds only
// its default.
bool PelkTools::volumeLoaded = false;
float PelkTools::soundVolume = 1.0f;
// Read together with lastSound to drop quick repeats of one clip, so the two are updated as a
// pair.
float PelkTools::lastSoundTime = 0.0f;
AudioClip* PelkTools::lastSound = nullptr;
// One array of four points, made on first use and handed out by each successful ViewPoints call. A
// caller that needs the points beyond the next call has to copy them.
Array<Vector3>* PelkTools::cornerScratch = nullptr;

namespace {

// Asks the engine's own conversion rather than comparing with nullptr, so an object the engine
// counts as gone is treated just like a null pointer. The methods below rely on this for their
// early returns.
bool Exists(Object* object)
{
    return Object::op_Implicit(object);
}

// At the parent's origin, unrotated, unscaled, on its layer.
void PlaceUnder(GameObject* child, GameObject* parent)
{
    // The parent comes first, so that the local position, rotation and scale written next are
    // relative to the new parent.
    Transform* t = child->get_transform();
    t->set_parent(parent->get_transform());
    t->set_localPosition(Vector3::get_zeroVector());
    t->set_localRotation(Quaternion::get_identityRotation());
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    child->set_layer(parent->get_layer());
}

template <class T>
T* AddTo(GameObject* go)
{
    return go->AddComponent<T>();
}

// The first T in the active subtree of go, or null.
template <class T>
T* FirstInSubtree(GameObject* go)
{
    return static_cast<T*>(go->GetComponentInSubtree(ScriptCasts::TypeOf<T>()));
}

}  // namespace

Vector2 PelkTools::get_screenSize()
{
    return {static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height())};
}

// ---- Active state ----

bool PelkTools::GetActive(Behaviour* behaviour)
{
    // One engine call for both: enabled, and the object active in the hierarchy.
    return Exists(behaviour) && behaviour->get_isActiveAndEnabled();
}

bool PelkTools::GetActive(GameObject* go)
{
    return Exists(go) && go->get_activeInHierarchy();
}

// Compatibility mode is on unless the caller chooses otherwise, so children may be switched on
// too.
void PelkTools::SetActiveTree(GameObject* go, bool state)
{
    SetActiveTree(go, state, true);
}

// The two directions are not mirror images: switching on may walk down the tree and then attaches
// widgets to their panels, while switching off touches the top object alone. Widgets are attached
// last, once their objects have been activated.
void PelkTools::SetActiveTree(GameObject* go, bool state, bool compatibilityMode)
{
    if (!Exists(go))
        return;
    if (state) {
        ActivateTransform(go->get_transform(), compatibilityMode);
        AttachWidgetsToPanels(go->get_transform());
    } else {
        DeactivateTransform(go->get_transform());
    }
}

void PelkTools::ActivateTransform(Transform* t, bool compatibilityMode)
{
    if (!Exists(t))
        return;
    t->get_gameObject()->SetActive(true);
    if (!compatibilityMode)
        return;
    // Children are switched on only when none of them has its own flag set. With A off and B on,
    // the method stops and A stays off; with both off, both are switched on and their own children
    // are examined the same way. This keeps a deliberate mix of shown and hidden children intact.
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (t->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    for (int32_t i = 0; i < count; ++i)
        ActivateTransform(t->GetChild(i), true);
}

void PelkTools::DeactivateTransform(Transform* t)
{
    if (!Exists(t))
        return;
    // The children's own flags are left as they were. A later activation therefore finds those
    // that were on still marked on, and restores the former mix.
    t->get_gameObject()->SetActive(false);
}

// Walks the whole subtree without looking at active flags, parent before children.
void PelkTools::AttachWidgetsToPanels(Transform* t)
{
    if (!Exists(t))
        return;
    auto* w = t->get_gameObject()->GetComponent<PelkWidget>();
    if (Exists(w))
        w->AttachToPanel();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        AttachWidgetsToPanels(t->GetChild(i));
}

// ---- Hierarchy ----

GameObject* PelkTools::CreateChild(GameObject* parent, bool /*undo*/)
{
    // Without a parent the new object stays at the top of the scene with the transform and layer
    // it was created with.
    GameObject* go = GameObject::New();
    if (Exists(parent))
        PlaceUnder(go, parent);
    return go;
}

// Climbs from child towards the top, starting with child itself, so an object counts as its own
// descendant.
bool PelkTools::IsDescendant(Transform* parent, Transform* child)
{
    if (!Exists(parent) || !Exists(child))
        return false;
    for (Transform* t = child; Exists(t); t = t->get_parent())
        if (Object::op_Equality(t, parent))
            return true;
    return false;
}

// Leaves t itself alone; SetTreeLayer sets the top object first and then calls this for the rest.
void PelkTools::SetLayerBelow(Transform* t, int32_t layer)
{
    if (!Exists(t))
        return;
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i) {
        Transform* child = t->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetLayerBelow(child, layer);
    }
}

void PelkTools::DestroyImmediate(Object* obj)
{
    if (!Exists(obj))
        return;
    // The choice depends on running in the editor, whereas Destroy further down asks whether the
    // game is playing.
    if (Application::get_isEditor())
        Object::DestroyImmediate(obj);
    else
        Object::Destroy(obj);
}

// ---- Interface root ----

int32_t PelkTools::InterfaceLayer()
{
    int32_t layer = LayerMask::NameToLayer(ScriptString::NewUtf8(kInterfaceLayerName));
    if (layer == -1)
        layer = LayerMask::NameToLayer(ScriptString::NewUtf8(kSecondInterfaceLayerName));
    // Neither name defined: the default layer, never layer -1 (whose mask
    // would be the sign bit).
    return layer == -1 ? 0 : layer;
}

UIPanel* PelkTools::BuildUIHierarchy(bool advanced3D, int32_t layer)
{
    return BuildUIHierarchy(nullptr, advanced3D, layer);
}

// Finds or builds a root, then finds or builds its camera and panel, and finally moves the tree
// that trans belongs to under that panel. Existing pieces are reused, so a second call for the
// same layer and kind does not stack up another root.
UIPanel* PelkTools::BuildUIHierarchy(Transform* trans, bool advanced3D, int32_t layer)
{
    PelkRoot* root = nullptr;
    if (Exists(trans))
        root = FindUpward<PelkRoot>(trans->get_gameObject());
    if (!Exists(root)) {
        // No root above trans, so the first one on the same layer is taken. The layer is compared
        // as passed in: -1 is replaced by InterfaceLayer only below, where a new root is made.
        BufferList<PelkRoot*>* roots = PelkRoot::GetAllRoots();
        for (int32_t i = 0; i < roots->size && !Exists(root); ++i)
            if (Exists((*roots)[i]) && (*roots)[i]->get_gameObject()->get_layer() == layer)
                root = (*roots)[i];
    }
    if (Exists(root)) {
        // An orthographic camera when 3D is wanted, or a perspective one when it is not, makes the
        // found root the wrong kind. The root is dropped so that a new one is built, and trans is
        // dropped as well, so its tree stays where it is.
        UICamera* events = FirstInSubtree<UICamera>(root->get_gameObject());
        if (Exists(events) && Exists(events->ownCamera()) && events->ownCamera()->get_orthographic() == advanced3D) {
            root = nullptr;
            trans = nullptr;
        }
    }
    if (!Exists(root)) {
        GameObject* go = CreateChild(nullptr);
        root = AddTo<PelkRoot>(go);
        if (layer == -1)
            layer = InterfaceLayer();
        go->set_layer(layer);
        go->set_name(ScriptString::NewUtf8(advanced3D ? kRootName3D : kRootName2D));
        root->scaling = advanced3D ? PelkRoot::ScalingMode::FixedDesign : PelkRoot::ScalingMode::FollowScreen;
    }

    // A root that already has a panel in its active subtree keeps its cameras; the camera setup
    // below runs only when there is none.
    UIPanel* panel = FirstInSubtree<UIPanel>(root->get_gameObject());
    if (!Exists(panel)) {
        const int32_t mask = LayerBit(root->get_gameObject()->get_layer());
        // Starts at -1 so that a scene without cameras gives the new one depth 0. With cameras at
        // -1 and 2 it ends at 2, and the new camera gets 3, above them all.
        float depth = -1.0f;
        bool colorCleared = false;
        Array<Camera*>* existing = FindAllOfType<Camera>();
        for (int32_t i = 0; existing != nullptr && i < existing->Count(); ++i) {
            Camera* other = (*existing)[static_cast<uintptr_t>(i)];
            const int32_t flags = other->get_clearFlags();
            if (flags == 1 || flags == 2)
                colorCleared = true;
            depth = depth > other->get_depth() ? depth : other->get_depth();
            // The interface layer is taken out of the other cameras' masks, so that the new camera
            // is the one that draws it and nothing on it appears twice.
            other->set_cullingMask(other->get_cullingMask() & ~mask);
        }
        Camera* cam = CreateChild<Camera>(root->get_gameObject(), false);
        GameObject* cameraObject = cam->get_gameObject();
        AddTo<UICamera>(cameraObject);
        // When some existing camera has flags 1 or 2, the colour counts as cleared already and the
        // new camera takes 3, keeping what was drawn beneath it. Otherwise it takes 2 and clears
        // with the background colour set next.
        cam->set_clearFlags(colorCleared ? 3 : 2);
        cam->set_backgroundColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
        cam->set_cullingMask(mask);
        cam->set_depth(depth + 1.0f);
        if (advanced3D) {
            cam->set_nearClipPlane(0.1f);
            cam->set_farClipPlane(4.0f);
            cameraObject->get_transform()->set_localPosition({0.0f, 0.0f, -700.0f});
        } else {
            cam->set_orthographic(true);
            cam->set_orthographicSize(1.0f);
            cam->set_nearClipPlane(-10.0f);
            cam->set_farClipPlane(10.0f);
        }
        // A listener is added only when the search finds none, so an existing one is not doubled.
        Array<AudioListener*>* listeners = FindAllOfType<AudioListener>();
        if (listeners == nullptr || listeners->Count() == 0)
            AddTo<AudioListener>(cameraObject);
        // The panel sits on the root's own object, beside the camera's object rather than on it.
        panel = AddTo<UIPanel>(root->get_gameObject());
    }

    if (Exists(trans)) {
        // The whole tree is moved, not just trans, so the climb goes up to the ancestor that has
        // no parent.
        Transform* top = trans;
        while (Exists(top->get_parent()))
            top = top->get_parent();
        // Here the panel lies inside the tree to be moved, or is its top. Putting the top under
        // its own descendant would close a loop, so the top gets a panel of its own and that one
        // is returned.
        if (IsDescendant(top, panel->get_transform()))
            return AddTo<UIPanel>(top->get_gameObject());
        top->set_parent(panel->get_transform());
        // Scale and position are reset under the new parent; the rotation is not touched.
        top->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        top->set_localPosition(Vector3::get_zeroVector());
        // Applies to everything below the panel, including what was there before this call.
        SetLayerBelow(panel->get_transform(), panel->get_gameObject()->get_layer());
    }
    return panel;
}

PelkSprite* PelkTools::CreateChildSprite(GameObject* go, PelkAtlas* atlas, ScriptString* spriteName)
{
    // The record is looked up before the sprite exists because it decides the drawing type: a
    // sprite with edges is drawn in nine slices, so its borders keep their size when stretched. A
    // missing atlas or an unknown name falls back to the whole sprite.
    PelkSpriteData* record = Exists(atlas) ? atlas->FindRecord(spriteName) : nullptr;
    PelkSprite* sprite = AddChildWidget<PelkSprite>(go);
    const bool sliced = record != nullptr && record->get_hasEdges();
    sprite->set_spriteType(sliced ? SpriteType::NineSlice : SpriteType::Whole);
    sprite->SetAtlas(atlas);
    sprite->SetSpriteByName(spriteName);
    return sprite;
}

// ---- Cameras ----

Camera* PelkTools::CameraForLayer(int32_t layer)
{
    // Candidates are tried in a fixed order: cameras that handle interface events, then the main
    // camera, then all the others. Only the last group is checked for being enabled here. Null
    // means that no camera's mask holds the layer's bit.
    const int32_t bit = LayerBit(layer);
    BufferList<UICamera*>* events = UICamera::GetCameras();
    for (int32_t i = 0; i < events->size; ++i) {
        Camera* cam = Exists((*events)[i]) ? (*events)[i]->ownCamera() : nullptr;
        if (Exists(cam) && (cam->get_cullingMask() & bit) != 0)
            return cam;
    }
    Camera* main = Camera::get_main();
    if (Exists(main) && (main->get_cullingMask() & bit) != 0)
        return main;
    // The array is sized from the count first because GetAllCameras fills an array that the caller
    // provides.
    Array<Camera*>* all = Array<Camera*>::New(Camera::get_allCamerasCount());
    Camera::GetAllCameras(all);
    for (int32_t i = 0; i < all->Count(); ++i) {
        Camera* cam = (*all)[static_cast<uintptr_t>(i)];
        if (Exists(cam) && cam->get_enabled() && (cam->get_cullingMask() & bit) != 0)
            return cam;
    }
    return nullptr;
}

// Gives four points of the camera's view at a depth in front of it. Sides come in the order left,
// top, right, bottom; corners in the order bottom left, top left, top right, bottom right. A
// missing camera gives null, otherwise the result is the shared scratch array.
Array<Vector3>* PelkTools::ViewPoints(Camera* cam, float depth, Transform* relativeTo, bool corners)
{
    if (!Exists(cam))
        return nullptr;
    if (cornerScratch == nullptr)
        cornerScratch = Array<Vector3>::New(4);
    Array<Vector3>& out = *cornerScratch;
    if (cam->get_orthographic()) {
        const float s = cam->get_orthographicSize();
        const Rect rect = cam->get_rect();
        const Vector2 screen = get_screenSize();
        // The orthographic size is half the view's height, so half the width is that size times
        // the aspect. On a 1920 by 1080 screen with a full camera rectangle and size 1, the aspect
        // is about 1.78 and the corners lie at x = -1.78 and 1.78, y = -1 and 1. A rectangle half
        // as wide halves x to about 0.89.
        const float aspect = (screen.x / screen.y) * (rect.width / rect.height);
        const float sx = s * aspect;
        const Vector3 local[2][4] = {{{-sx, 0, depth}, {0, s, depth}, {sx, 0, depth}, {0, -s, depth}},
                                     {{-sx, -s, depth}, {-sx, s, depth}, {sx, s, depth}, {sx, -s, depth}}};
        Transform* t = cam->get_transform();
        const Vector3 position = t->get_position();
        const Quaternion rotation = t->get_rotation();
        // Only the position and rotation are applied, so a scale on the camera's transform does
        // not change the result.
        for (int i = 0; i < 4; ++i)
            out[static_cast<uintptr_t>(i)] = position + rotation * local[corners ? 1 : 0][i];
    } else {
        // A perspective view widens with depth, so the points are given as fractions of the view,
        // 0 to 1 on each axis, and the camera projects them.
        const Vector3 viewport[2][4] = {{{0, 0.5f, depth}, {0.5f, 1, depth}, {1, 0.5f, depth}, {0.5f, 0, depth}},
                                        {{0, 0, depth}, {0, 1, depth}, {1, 1, depth}, {1, 0, depth}}};
        for (int i = 0; i < 4; ++i)
            out[static_cast<uintptr_t>(i)] = cam->ViewportToWorldPoint(viewport[corners ? 1 : 0][i]);
    }
    // Converts the world points in place, after either branch, into the local space of relativeTo.
    if (Exists(relativeTo))
        for (int i = 0; i < 4; ++i)
            out[static_cast<uintptr_t>(i)] = relativeTo->InverseTransformPoint(out[static_cast<uintptr_t>(i)]);
    return cornerScratch;
}

namespace {

// Halfway between the clip planes: -10 and 10 give 0, and 0.1 and 4 give 2.05. The check is needed
// here because the callers work this out before ViewPoints makes its own test for a missing
// camera.
float MidDepth(Camera* cam)
{
    if (!Object::op_Implicit(cam))
        return 0.0f;
    return cam->get_nearClipPlane() + (cam->get_farClipPlane() - cam->get_nearClipPlane()) * 0.5f;
}

}  // namespace

// The four overloads differ only in whether the depth is given or taken from MidDepth, and in
// whether the points end up in world or local space. The same holds for CameraCorners.
Array<Vector3>* PelkTools::CameraSides(Camera* cam)
{
    return ViewPoints(cam, MidDepth(cam), nullptr, false);
}

Array<Vector3>* PelkTools::CameraSides(Camera* cam, float depth)
{
    return ViewPoints(cam, depth, nullptr, false);
}

Array<Vector3>* PelkTools::CameraSides(Camera* cam, Transform* relativeTo)
{
    return ViewPoints(cam, MidDepth(cam), relativeTo, false);
}

Array<Vector3>* PelkTools::CameraSides(Camera* cam, float depth, Transform* relativeTo)
{
    return ViewPoints(cam, depth, relativeTo, false);
}

Array<Vector3>* PelkTools::CameraCorners(Camera* cam)
{
    return ViewPoints(cam, MidDepth(cam), nullptr, true);
}

Array<Vector3>* PelkTools::CameraCorners(Camera* cam, float depth)
{
    return ViewPoints(cam, depth, nullptr, true);
}

Array<Vector3>* PelkTools::CameraCorners(Camera* cam, Transform* relativeTo)
{
    return ViewPoints(cam, MidDepth(cam), relativeTo, true);
}

Array<Vector3>* PelkTools::CameraCorners(Camera* cam, float depth, Transform* relativeTo)
{
    return ViewPoints(cam, depth, relativeTo, true);
}

// ---- Generic helpers' support ----

char16_t PelkTools::LowerCaseUnit(char16_t c)
{
    // Covers ASCII and the Latin-1 capitals, which sit 32 below their small forms: U+00C9 becomes
    // U+00E9. U+00D7 is the multiplication sign, and adding 32 would turn it into the division
    // sign, so it is left out. Other units come back unchanged.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    return c;
}

// Orders names without regard to case first, then by length, and looks at case only to break a
// tie. So "apple" comes before "Banana" and "ab" before "abc". Null counts as empty, and 0 means
// that the texts are identical.
int32_t PelkTools::CompareNames(ScriptString* a, ScriptString* b)
{
    const std::u16string_view x = a == nullptr ? std::u16string_view() : a->View();
    const std::u16string_view y = b == nullptr ? std::u16string_view() : b->View();
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i)
        if (LowerCaseUnit(x[i]) != LowerCaseUnit(y[i]))
            return LowerCaseUnit(x[i]) < LowerCaseUnit(y[i]) ? -1 : 1;
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // Reached only when the names differ at most in case, so at the first difference one unit is
    // the small form and the other the capital. The small form goes first: "abc" sorts before
    // "ABC".
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return LowerCaseUnit(x[i]) == x[i] ? -1 : 1;
    return 0;
}

std::string PelkTools::DisplayName(ScriptClass* klass)
{
    const std::string name = klass->FullName();
    // A name shorter than the prefix simply compares as different; nothing is read past its end.
    const auto startsWith = [&name](const char* prefix) { return name.compare(0, std::strlen(prefix), prefix) == 0; };
    // At most one prefix is removed, and the interface prefix is tried first.
    if (startsWith(kInterfacePrefix))
        return name.substr(std::strlen(kInterfacePrefix));
    if (startsWith(kEngineNamespacePrefix))
        return name.substr(std::strlen(kEngineNamespacePrefix));
    return name;
}

// ---- Colliders ----

void PelkTools::FitWidgetCollider(GameObject* go, bool considerInactive)
{
    if (!Exists(go))
        return;
    // The 3D box has precedence: when an object carries both kinds, only that one is fitted. No
    // collider is created here; AttachWidgetCollider does that.
    auto* box = go->GetComponent<BoxCollider>();
    if (Exists(box)) {
        FitWidgetCollider(box, considerInactive);
        return;
    }
    auto* box2D = go->GetComponent<BoxCollider2D>();
    if (Exists(box2D))
        FitWidgetCollider(box2D, considerInactive);
}

void PelkTools::FitWidgetCollider(BoxCollider* box, bool considerInactive)
{
    if (!Exists(box))
        return;
    auto* w = box->get_gameObject()->GetComponent<PelkWidget>();
    // Without a widget of its own, the object gets a flat box around the widgets found below it.
    // This is the one case where considerInactive matters.
    if (!Exists(w)) {
        const Bounds bounds = PelkMathUtil::RelativeWidgetBounds(box->get_transform(), considerInactive);
        const Vector3 size = bounds.get_size();
        box->set_center(bounds.get_center());
        box->set_size({size.x, size.y, 0.0f});
        return;
    }
    const Vector4 region = w->get_drawRegion();
    // With the full region, 0 to 1 on both axes, the widget fills its rectangle, so opposite
    // corners 0 and 2 give the centre and the size.
    if (region.x == 0.0f && region.y == 0.0f && region.z == 1.0f && region.w == 1.0f) {
        Array<Vector3>* corners = w->GetLocalCorners();
        const Vector3 c0 = (*corners)[0];
        const Vector3 c2 = (*corners)[2];
        box->set_center(Vector3::Interpolate(c0, c2, 0.5f));
        box->set_size(c2 - c0);
        return;
    }
    // A partly drawn widget gets a box around the drawn part only. The rectangle holds minimum x
    // and y, then maximum x and y: (-50, -20, 30, 20) gives centre (-10, 0) and size (80, 40).
    const Vector4 rect = w->GetDrawingRect();
    box->set_center({(rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f, 0.0f});
    box->set_size({rect.z - rect.x, rect.w - rect.y, 0.0f});
}

void PelkTools::FitWidgetCollider(BoxCollider2D* box, bool considerInactive)
{
    if (!Exists(box))
        return;
    auto* w = box->get_gameObject()->GetComponent<PelkWidget>();
    if (!Exists(w)) {
        const Bounds bounds = PelkMathUtil::RelativeWidgetBounds(box->get_transform(), considerInactive);
        const Vector3 center = bounds.get_center();
        const Vector3 size = bounds.get_size();
        box->set_center({center.x, center.y});
        box->set_size({size.x, size.y});
        return;
    }
    // The 2D box takes the widget's corners whatever its draw region is, and drops their z.
    Array<Vector3>* corners = w->GetLocalCorners();
    const Vector3 c0 = (*corners)[0];
    const Vector3 c2 = (*corners)[2];
    const Vector3 center = Vector3::Interpolate(c0, c2, 0.5f);
    box->set_center({center.x, center.y});
    box->set_size({c2.x - c0.x, c2.y - c0.y});
}

// ---- Interface sounds ----

float PelkTools::get_soundVolume()
{
    if (!volumeLoaded) {
        // The stored value is read once and served from memory afterwards; 1 is used when nothing
        // has been stored.
        volumeLoaded = true;
        soundVolume = PlayerPrefs::GetFloat(ScriptString::NewUtf8(kSoundVolumeKey), 1.0f);
    }
    return soundVolume;
}

void PelkTools::set_soundVolume(float value)
{
    if (soundVolume == value)
        return;
    // Marks the value as loaded, so the getter keeps it and does not fetch from the preferences.
    volumeLoaded = true;
    soundVolume = value;
    PlayerPrefs::SetFloat(ScriptString::NewUtf8(kSoundVolumeKey), value);
}

AudioSource* PelkTools::PlayUISound(AudioClip* clip)
{
    return PlayUISound(clip, 1.0f, 1.0f);
}

AudioSource* PelkTools::PlayUISound(AudioClip* clip, float volume)
{
    return PlayUISound(clip, volume, 1.0f);
}

namespace {

// The first active listener loaded, else one added to the main (or any)
// camera when there has never been one.
AudioListener* FindSoundListener(AudioListener* current)
{
    Array<AudioListener*>* all = PelkTools::FindAllOfType<AudioListener>();
    for (int32_t i = 0; all != nullptr && i < all->Count(); ++i)
        if (PelkTools::GetActive((*all)[static_cast<uintptr_t>(i)]))
            return (*all)[static_cast<uintptr_t>(i)];
    // An inactive listener is kept rather than joined by a second one. The caller tests again and
    // stays silent until it becomes active.
    if (Object::op_Implicit(current))
        return current;
    Camera* cam = Camera::get_main();
    if (!Object::op_Implicit(cam))
        cam = Object::FindFirstObjectOfType<Camera>();
    return Object::op_Implicit(cam) ? cam->get_gameObject()->AddComponent<AudioListener>() : nullptr;
}

}  // namespace

AudioSource* PelkTools::PlayUISound(AudioClip* clip, float volume, float pitch)
{
    const float time = Time::get_time();
    // Repeats of the same clip inside the interval are dropped without updating the time. A clip
    // requested on every frame is therefore heard once per interval instead of being held off for
    // ever; a different clip is not held back.
    if (Object::op_Equality(clip, lastSound) && lastSoundTime + kSoundRepeatInterval > time)
        return nullptr;
    // Recorded before the checks below, so a request that ends up silent starts the interval too.
    lastSound = clip;
    lastSoundTime = time;
    const float loudness = get_soundVolume() * volume;
    // NaN is not above the threshold either.
    if (!Exists(clip) || !(loudness > kSilentVolume))
        return nullptr;
    if (!Exists(listener) || !GetActive(listener))
        listener = FindSoundListener(listener);
    // Needed after the lookup as well, since that can return null or a listener that is switched
    // off.
    if (!GetActive(listener))
        return nullptr;
    // One source on the listener's object is reused for interface sounds and added only when there
    // is none yet.
    auto* source = ScriptCasts::TestCast<AudioSource>(listener->get_audio());
    if (!Exists(source))
        source = listener->get_gameObject()->AddComponent<AudioSource>();
    source->set_priority(kSoundPriority);
    source->set_pitch(pitch);
    // The loudness belongs to this one shot, while priority and pitch were set on the shared
    // source and stay there until the next call replaces them.
    source->PlayOneShot(clip, loudness);
    return source;
}

// ---- More active state ----

void PelkTools::SetSelfActive(GameObject* go, bool state)
{
    if (Exists(go))
        go->SetActive(state);
}

// Leaves go itself as it is and switches its direct children. Unlike SetActiveTree, it does not
// attach widgets to panels afterwards.
void PelkTools::SetChildrenActive(GameObject* go, bool state)
{
    if (!Exists(go))
        return;
    Transform* t = go->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i) {
        if (state)
            ActivateTransform(t->GetChild(i));
        else
            DeactivateTransform(t->GetChild(i));
    }
}

// ---- More hierarchy ----

namespace {

std::string NameOf(Object* obj)
{
    return ScriptString::ToUtf8(obj->get_name());
}

std::string ClassNameOf(ScriptObject* obj)
{
    return obj->GetClass()->FullName();
}

}  // namespace

GameObject* PelkTools::InstantiateChild(GameObject* parent, GameObject* prefab)
{
    if (!Exists(prefab))
        return nullptr;
    auto* go = ScriptCasts::TestCast<GameObject>(Object::Instantiate(prefab));
    // The copy's own position, rotation and scale are replaced by neutral ones. Only its top
    // object takes the parent's layer; objects further down keep the prefab's.
    if (Exists(go) && Exists(parent))
        PlaceUnder(go, parent);
    return go;
}

GameObject* PelkTools::GetRootObject(GameObject* go)
{
    if (!Exists(go))
        return nullptr;
    // An object without a parent is its own root.
    Transform* t = go->get_transform();
    while (Exists(t->get_parent()))
        t = t->get_parent();
    return t->get_gameObject();
}

void PelkTools::SetTreeLayer(GameObject* go, int32_t layer)
{
    if (!Exists(go))
        return;
    go->set_layer(layer);
    SetLayerBelow(go->get_transform(), layer);
}

std::string PelkTools::HierarchyPath(GameObject* go)
{
    if (!Exists(go))
        return {};
    std::string path = NameOf(go);
    // Each ancestor is put in front, so the path reads from the top down: for Button under Panel
    // under Root, "Button" first becomes Panel and Button, then Root, Panel and Button.
    for (Transform* t = go->get_transform()->get_parent(); Exists(t); t = t->get_parent())
        path = NameOf(t) + kHierarchySeparator + path;
    return path;
}

std::string PelkTools::DisplayTypeName(Object* obj)
{
    if (!Exists(obj))
        return kNullObjectName;
    return DisplayName(obj->GetClass());
}

std::string PelkTools::CallName(ScriptObject* obj, const std::string& method)
{
    if (obj == nullptr)
        return kNullCallName;
    std::string name = ClassNameOf(obj);
    const size_t slash = name.rfind('/');
    // Only the part after the last slash is kept, so "A/B" becomes "B". A slash in first place
    // does not count, and that name stays whole.
    if (slash != std::string::npos && slash > 0)
        name = name.substr(slash + 1);
    if (!method.empty())
        name += kPathSeparator + method;
    return name;
}

void PelkTools::Destroy(Object* obj)
{
    if (!Exists(obj))
        return;
    // A transform belongs to its object, so passing one destroys the whole game object.
    if (auto* t = ScriptCasts::TestCast<Transform>(obj))
        obj = t->get_gameObject();
    if (!Application::get_isPlaying()) {
        Object::DestroyImmediate(obj);
        return;
    }
    // Destroy takes effect later, so the object is detached at once and code that walks the former
    // parent's children in the meantime no longer meets it.
    if (auto* go = ScriptCasts::TestCast<GameObject>(obj))
        go->get_transform()->set_parent(nullptr);
    Object::Destroy(obj);
}

void PelkTools::BroadcastToAll(ScriptString* message)
{
    BroadcastToAll(message, nullptr);
}

void PelkTools::BroadcastToAll(ScriptString* message, ScriptObject* argument)
{
    Array<GameObject*>* all = FindAllOfType<GameObject>();
    for (int32_t i = 0; all != nullptr && i < all->Count(); ++i) {
        GameObject* go = (*all)[static_cast<uintptr_t>(i)];
        // The list is taken before the first message goes out, and a receiver may destroy objects
        // that come later in it; those are passed over.
        if (Exists(go))
            go->SendMessage(message, argument, SendMessageOptions::DontRequireReceiver);
    }
}

int32_t PelkTools::RandomInt(int32_t min, int32_t max)
{
    // Equal ends return without drawing a number, so the random sequence does not advance.
    if (min == max)
        return min;
    // Range leaves out its upper end, so one is added to let max come up: 1 and 6 become Range(1,
    // 7).
    if (max < INT32_MAX)
        return OrvaneEngine::Random::Range(min, max + 1);
    // max + 1 would overflow: the range shifted down by one, then back up.
    if (min > INT32_MIN)
        return OrvaneEngine::Random::Range(min - 1, max) + 1;
    return OrvaneEngine::Random::Range(min, max);
}

void PelkTools::CreateDrawCallsNow(GameObject* root)
{
    // Each pass covers the whole tree before the next one starts, and within a pass widgets come
    // before panels. The third name is invoked on panels only, once both kinds have had the first
    // two.
    ScriptString* first = ScriptString::NewUtf8(kDrawCallPassNames[0]);
    ScriptString* second = ScriptString::NewUtf8(kDrawCallPassNames[1]);
    InvokeOnTree<PelkWidget>(root, first);
    InvokeOnTree<UIPanel>(root, first);
    InvokeOnTree<PelkWidget>(root, second);
    InvokeOnTree<UIPanel>(root, second);
    InvokeOnTree<UIPanel>(root, ScriptString::NewUtf8(kDrawCallPassNames[2]));
}

void PelkTools::NotifyParentChanged(GameObject* go)
{
    if (!Exists(go))
        return;
    Array<PelkRect*>* rects = go->GetComponentsInSubtree<PelkRect>();
    for (int32_t i = 0; rects != nullptr && i < rects->Count(); ++i)
        (*rects)[static_cast<uintptr_t>(i)]->OnParentChanged();
}

Vector3 PelkTools::RoundVector(Vector3 v)
{
    return {Mathf::RoundToNearest(v.x), Mathf::RoundToNearest(v.y), Mathf::RoundToNearest(v.z)};
}

void PelkTools::SnapToPixelGrid(Transform* t)
{
    if (!Exists(t))
        return;
    GameObject* go = t->get_gameObject();
    auto* w = go->GetComponent<PelkWidget>();
    if (Exists(w))
        w->SnapToPixels();
    // Anchored objects are placed by their anchors; roots scale by themselves.
    if (!Exists(go->GetComponent<PelkAnchor>()) && !Exists(go->GetComponent<PelkRoot>())) {
        // Brings position and scale to whole numbers: a position x of 12.6 becomes 13 and a scale
        // of 1.2 becomes 1.
        t->set_localPosition(RoundVector(t->get_localPosition()));
        t->set_localScale(RoundVector(t->get_localScale()));
    }
    // The walk goes on below anchors and roots too, although their own position and scale were
    // left alone.
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SnapToPixelGrid(t->GetChild(i));
}

// ---- Generic helpers' support ----

GameObject* PelkTools::RequireObject(GameObject* go)
{
    // A missing object raises a script exception, so callers can use the returned pointer straight
    // away, as NextFreeDepth does.
    if (!Exists(go))
        RaiseScriptException(nullptr);
    return go;
}

void PelkTools::SizeNewWidget(PelkWidget* w, int32_t depth)
{
    w->set_width(100);
    w->set_height(100);
    w->set_depth(depth);
}

void PelkTools::InvokeByName(ScriptObject* target, ScriptString* methodName)
{
    if (target == nullptr || methodName == nullptr)
        return;
    // Registered game script classes only; a method that takes arguments
    // raises the argument error of the call without them.
    const std::string name = ScriptString::ToUtf8(methodName);
    ScriptMethod* method = PelkReflection::FindInstanceMethod(target->GetClass(), name.c_str());
    // A name that matches no method is passed over quietly.
    if (method != nullptr)
        PelkReflection::InvokeWithArguments(method, target, nullptr);
}

// ---- Depths and raycast order ----

namespace {

int32_t WrappingAdd(int32_t a, int32_t b)
{
    // Added as unsigned because signed overflow is undefined in C++. The result wraps round:
    // 2147483647 plus 1000 gives -2147482649.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool CarriesCollider(GameObject* go)
{
    return Object::op_Implicit(go->GetComponent<Collider>()) || Object::op_Implicit(go->GetComponent<Collider2D>());
}

// Copies the entries that still exist, so sorting the result leaves the script array in its own
// order.
template <class T>
std::vector<T*> ToVector(Array<T*>* list)
{
    std::vector<T*> items;
    for (int32_t i = 0; list != nullptr && i < list->Count(); ++i)
        if (Object::op_Implicit((*list)[static_cast<uintptr_t>(i)]))
            items.push_back((*list)[static_cast<uintptr_t>(i)]);
    return items;
}

// Sorted items' depths made dense from 0, equal neighbours kept equal.
template <class T>
void RenumberSorted(const std::vector<T*>& sorted)
{
    if (sorted.empty())
        return;
    int32_t index = 0;
    int32_t remembered = sorted.front()->get_depth();
    for (T* item : sorted) {
        // The old depth is read before it is overwritten, so neighbours are compared by their
        // former values. Sorted depths -3, -3, 5 and 1000 become 0, 0, 1 and 2.
        const int32_t before = item->get_depth();
        if (before != remembered) {
            ++index;
            remembered = before;
        }
        item->set_depth(index);
    }
}

}  // namespace

int32_t PelkTools::RaycastDepth(GameObject* go)
{
    if (!Exists(go))
        return 0;
    // A widget on the object itself decides alone; its children are then not looked at.
    auto* own = go->GetComponent<PelkWidget>();
    if (Exists(own))
        return own->GetHitDepth();
    Array<PelkWidget*>* widgets = go->GetComponentsInSubtree<PelkWidget>();
    if (widgets == nullptr || widgets->Count() == 0)
        return 0;
    // The lowest hit depth among the enabled widgets below wins. When there are widgets but none
    // is enabled, the result stays INT_MAX, while an object with no widgets at all gives 0.
    int32_t depth = INT_MAX;
    for (int32_t i = 0; i < widgets->Count(); ++i) {
        PelkWidget* w = (*widgets)[static_cast<uintptr_t>(i)];
        if (Exists(w) && w->get_enabled())
            depth = std::min(depth, w->GetHitDepth());
    }
    return depth;
}

int32_t PelkTools::NextFreeDepth(GameObject* go)
{
    return NextFreeDepth(go, false);
}

int32_t PelkTools::NextFreeDepth(GameObject* go, bool ignoreChildrenWithColliders)
{
    Array<PelkWidget*>* widgets = RequireObject(go)->GetComponentsInSubtree<PelkWidget>();
    // Starting at -1 makes an empty tree give 0, and widgets at 0 and 4 give 5. Depths under -1 do
    // not pull the result below 0.
    int32_t depth = -1;
    for (int32_t i = 0; widgets != nullptr && i < widgets->Count(); ++i) {
        PelkWidget* w = (*widgets)[static_cast<uintptr_t>(i)];
        if (!Exists(w))
            continue;
        GameObject* owner = w->get_gameObject();
        // Widgets on other objects that carry a collider are not counted when the flag is set.
        // With go at depth 2 and a child with a collider at 9, the answer is 3 instead of 10. A
        // collider on go itself makes no difference.
        if (ignoreChildrenWithColliders && Object::op_Inequality(owner, go) && CarriesCollider(owner))
            continue;
        depth = std::max(depth, w->get_depth());
    }
    // The largest depth has no next one: it is kept.
    return depth == INT_MAX ? INT_MAX : depth + 1;
}

// Shifts either panels or widgets and returns which of them, so that the caller knows what to
// renumber.
int32_t PelkTools::ShiftDepth(GameObject* go, int32_t adjustment)
{
    if (!Exists(go))
        return kShiftedNothing;
    // An object with a panel moves as a unit: the panels in its tree are shifted and the widgets
    // keep their depths.
    if (Exists(go->GetComponent<UIPanel>())) {
        for (UIPanel* p : ToVector(go->GetComponentsInSubtree<UIPanel>(true)))
            p->set_depth(WrappingAdd(p->get_depth(), adjustment));
        return kShiftedPanels;
    }
    UIPanel* panel = FindUpward<UIPanel>(go);
    if (!Exists(panel))
        return kShiftedNothing;
    for (PelkWidget* w : ToVector(go->GetComponentsInSubtree<PelkWidget>(true)))
        if (Object::op_Equality(w->panel, panel))
            w->set_depth(WrappingAdd(w->get_depth(), adjustment));
    return kShiftedWidgets;
}

namespace {

// The large shift carries the object past its neighbours, and the renumbering brings the numbers
// back down, so repeated calls do not make depths grow. Raising the first of three widgets at 0, 1
// and 2 gives 1000, 1 and 2, and after sorting they become 2, 0 and 1.
void ShiftAndCompact(GameObject* go, int32_t adjustment)
{
    const int32_t result = PelkTools::ShiftDepth(go, adjustment);
    if (result == PelkTools::kShiftedWidgets)
        PelkTools::CompactWidgetDepths();
    else if (result == PelkTools::kShiftedPanels)
        PelkTools::CompactPanelDepths();
}

}  // namespace

void PelkTools::RaiseToFront(GameObject* go)
{
    ShiftAndCompact(go, 1000);
}

void PelkTools::LowerToBack(GameObject* go)
{
    ShiftAndCompact(go, -1000);
}

void PelkTools::CompactDepths()
{
    CompactWidgetDepths();
    CompactPanelDepths();
}

void PelkTools::CompactWidgetDepths()
{
    CompactWidgetDepths(FindAllOfType<PelkWidget>());
}

// Renumbers this tree from 0 without regard to widgets outside it.
void PelkTools::CompactWidgetDepths(GameObject* go)
{
    if (Exists(go))
        CompactWidgetDepths(go->GetComponentsInSubtree<PelkWidget>());
}

void PelkTools::CompactWidgetDepths(Array<PelkWidget*>* list)
{
    std::vector<PelkWidget*> widgets = ToVector(list);
    // The sort is stable, so widgets that compare equal keep the order in which they were listed.
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](PelkWidget* a, PelkWidget* b) { return PelkWidget::CompareGlobal(a, b) < 0; });
    RenumberSorted(widgets);
}

void PelkTools::CompactPanelDepths()
{
    std::vector<UIPanel*> panels = ToVector(FindAllOfType<UIPanel>());
    std::stable_sort(panels.begin(), panels.end(),
                     [](UIPanel* a, UIPanel* b) { return UIPanel::ComparePanels(a, b) < 0; });
    RenumberSorted(panels);
}

// ---- Files and clipboard ----

namespace {

// What a log line shows of a file name: a NUL as "\0".
std::string Printable(const std::string& name)
{
    std::string shown;
    for (char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

// Empty, "." and "..", absolute names and names with a separator, a ".."
// or a NUL would leave (or name) the folder itself.
bool IsPlainFileName(const std::string& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well, while "notes.txt"
    // passes.
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    // The length of 3 is given because the set contains a NUL; without it the string would end
    // there and a NUL in the name would go unnoticed.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void LogFileError(const std::string& what, const std::string& name)
{
    const std::string text = "Pelk tools: " + what + " \"" + Printable(name) + "\"";
    // The text is passed as a C string, which ends at the first NUL. Printable has replaced such
    // characters, so the log line is not cut short.
    Debug::LogErrorMessage(ScriptString::NewUtf8(text.c_str()));
}

}  // namespace

bool PelkTools::get_fileAccess()
{
    const int32_t platform = Application::get_platform();
    return platform != 3 && platform != 5;
}

// An empty result means refusal, already logged, and both SaveFile and LoadFile stop on it.
std::string PelkTools::PersistentFilePath(ScriptString* fileName)
{
    const std::string name = fileName == nullptr ? std::string() : ScriptString::ToUtf8(fileName);
    if (!IsPlainFileName(name)) {
        LogFileError("refused the file name (not a plain name in the data folder):", name);
        return {};
    }
    const std::string folder = ScriptString::ToUtf8(Application::get_persistentDataPath());
    if (folder.empty()) {
        LogFileError("no data folder for the file", name);
        return {};
    }
    return folder + kPathSeparator + name;
}

bool PelkTools::SaveFile(ScriptString* fileName, Array<uint8_t>* bytes)
{
    if (!get_fileAccess())
        return false;
    const std::string path = PersistentFilePath(fileName);
    if (path.empty())
        return false;
    std::error_code error;
    // Null bytes ask for the file to be deleted, and having nothing to delete also counts as
    // success. An empty array is different: it writes an empty file.
    if (bytes == nullptr) {
        // A folder of that name is not the file: it stays.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
            std::filesystem::remove(path, error);
        return true;
    }
    // The old file stays whole until the new bytes are all on disk.
    const std::string temporary = path + ".saving";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(bytes->Data()), static_cast<std::streamsize>(bytes->Count()));
        // Closed explicitly because buffered bytes may reach the disk only now. A failure then
        // shows in the stream's state while the old file is still in place.
        if (out)
            out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            LogFileError("could not write the file", path);
            return false;
        }
    }
    // The temporary file lies in the same folder, so the rename can take the place of the old file
    // without copying bytes.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        LogFileError("could not replace the file", path);
        return false;
    }
    return true;
}

Array<uint8_t>* PelkTools::LoadFile(ScriptString* fileName)
{
    if (!get_fileAccess())
        return nullptr;
    const std::string path = PersistentFilePath(fileName);
    std::error_code error;
    // A missing file is an ordinary answer and gives null without a log line; only a file that
    // exists but cannot be read is logged.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return nullptr;
    // Opened at the end, so the position gives the size; the stream goes back to the start before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    // A size of -1 stands for a failed open. The upper limit keeps the length within the 32-bit
    // count that arrays use.
    if (size < 0 || size > INT32_MAX) {
        LogFileError("could not read the file", path);
        return nullptr;
    }
    Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<uintptr_t>(size));
    in.seekg(0);
    // An empty file skips the read and gives an empty array rather than null. A read that comes up
    // short counts as a failure.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->Data()), size)) {
        LogFileError("could not read the file", path);
        return nullptr;
    }
    return bytes;
}

ScriptString* PelkTools::get_clipboard()
{
    // The clipboard is reached through a text editor made for this one call: paste into it, then
    // read its text.
    TextFieldEditor* editor = TextFieldEditor::New();
    editor->PasteFromClipboard();
    return editor->get_text();
}

void PelkTools::set_clipboard(ScriptString* value)
{
    TextFieldEditor* editor = TextFieldEditor::New();
    editor->set_text(value);
    // Text and focus come before the copy, which takes its content from the editor.
    editor->TakeFocus();
    editor->CopySelection();
}

// ---- Colours ----

ScriptString* PelkTools::EncodeColor(Color c)
{
    return PelkText::EncodeColor(c);
}

Color PelkTools::ParseColor(ScriptString* text, int32_t offset)
{
    return PelkText::ParseColor24(text, offset);
}

ScriptString* PelkTools::StripSymbols(ScriptString* text)
{
    return PelkText::StripSymbols(text);
}

Color PelkTools::ApplyPremultipliedAlpha(Color c)
{
    // An opaque colour is its own premultiplied form. Otherwise the channels are scaled and alpha
    // is kept: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
    if (c.a == 1.0f)
        return c;
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// ---- More colliders ----

void PelkTools::AttachWidgetCollider(GameObject* go, bool considerInactive)
{
    if (!Exists(go))
        return;
    auto* collider = go->GetComponent<Collider>();
    // An object that already has a 3D collider does not get another one. A box is fitted again,
    // and a collider of a different shape is left as it is.
    if (Exists(collider)) {
        if (auto* box = ScriptCasts::TestCast<BoxCollider>(collider))
            FitWidgetCollider(box, considerInactive);
        return;
    }
    auto* box2D = go->GetComponent<BoxCollider2D>();
    if (Exists(box2D)) {
        FitWidgetCollider(box2D, considerInactive);
        return;
    }
    auto* w = go->GetComponent<PelkWidget>();
    UICamera* events = UICamera::FindByLayer(go->get_layer());
    // The camera that handles events for the object's layer decides the kind: a 2D event kind
    // calls for a 2D box, and anything else, including no such camera, for a 3D one.
    const bool flat = Exists(events) && (events->eventKind == UICamera::EventKind::Scene2D ||
                                         events->eventKind == UICamera::EventKind::Widgets2D);
    // Set only on the way to adding a new collider; the early returns above leave the flag as it
    // was.
    if (Exists(w))
        w->keepColliderSized = true;
    if (flat) {
        box2D = go->AddComponent<BoxCollider2D>();
        box2D->set_isTrigger(true);
        FitWidgetCollider(box2D, considerInactive);
        return;
    }
    auto* box = go->AddComponent<BoxCollider>();
    // A trigger can be hit by raycasts without pushing physics bodies around.
    box->set_isTrigger(true);
    FitWidgetCollider(box, considerInactive);
}

}  // namespace Pelk

// Registers the class and its six static fields with the script runtime; the list matches the
// definitions at the top one for one.
ORVANE_SCRIPT_CLASS(Pelk::PelkTools, System::Object, STATIC_FIELD(listener), STATIC_FIELD(volumeLoaded),
                    STATIC_FIELD(soundVolume), STATIC_FIELD(lastSoundTime), STATIC_FIELD(lastSound),
                    STATIC_FIELD(cornerScratch));
