#include "Scripts/UIToolkit/Internal/PelkTools.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;

Array<Vector3>* PelkTools::cornerScratch = nullptr;

namespace {

bool Exists(Object* object)
{
    return Object::op_Implicit(object);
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

void PelkTools::SetActiveTree(GameObject* go, bool state)
{
    SetActiveTree(go, state, true);
}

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
    t->get_gameObject()->SetActive(false);
}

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
    GameObject* go = GameObject::New();
    if (Exists(parent)) {
        Transform* t = go->get_transform();
        t->set_parent(parent->get_transform());
        t->set_localPosition(Vector3::get_zeroVector());
        t->set_localRotation(Quaternion::get_identityRotation());
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        go->set_layer(parent->get_layer());
    }
    return go;
}

bool PelkTools::IsDescendant(Transform* parent, Transform* child)
{
    if (!Exists(parent) || !Exists(child))
        return false;
    for (Transform* t = child; Exists(t); t = t->get_parent())
        if (Object::op_Equality(t, parent))
            return true;
    return false;
}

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

UIPanel* PelkTools::BuildUIHierarchy(Transform* trans, bool advanced3D, int32_t layer)
{
    PelkRoot* root = nullptr;
    if (Exists(trans))
        root = FindUpward<PelkRoot>(trans->get_gameObject());
    if (!Exists(root)) {
        BufferList<PelkRoot*>* roots = PelkRoot::GetAllRoots();
        for (int32_t i = 0; i < roots->size && !Exists(root); ++i)
            if (Exists((*roots)[i]) && (*roots)[i]->get_gameObject()->get_layer() == layer)
                root = (*roots)[i];
    }
    if (Exists(root)) {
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

    UIPanel* panel = FirstInSubtree<UIPanel>(root->get_gameObject());
    if (!Exists(panel)) {
        const int32_t mask = LayerBit(root->get_gameObject()->get_layer());
        float depth = -1.0f;
        bool colorCleared = false;
        Array<Camera*>* existing = FindAllOfType<Camera>();
        for (int32_t i = 0; existing != nullptr && i < existing->Count(); ++i) {
            Camera* other = (*existing)[static_cast<uintptr_t>(i)];
            const int32_t flags = other->get_clearFlags();
            if (flags == 1 || flags == 2)
                colorCleared = true;
            depth = depth > other->get_depth() ? depth : other->get_depth();
            other->set_cullingMask(other->get_cullingMask() & ~mask);
        }
        Camera* cam = CreateChild<Camera>(root->get_gameObject(), false);
        GameObject* cameraObject = cam->get_gameObject();
        AddTo<UICamera>(cameraObject);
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
        Array<AudioListener*>* listeners = FindAllOfType<AudioListener>();
        if (listeners == nullptr || listeners->Count() == 0)
            AddTo<AudioListener>(cameraObject);
        panel = AddTo<UIPanel>(root->get_gameObject());
    }

    if (Exists(trans)) {
        Transform* top = trans;
        while (Exists(top->get_parent()))
            top = top->get_parent();
        if (IsDescendant(top, panel->get_transform()))
            return AddTo<UIPanel>(top->get_gameObject());
        top->set_parent(panel->get_transform());
        top->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        top->set_localPosition(Vector3::get_zeroVector());
        SetLayerBelow(panel->get_transform(), panel->get_gameObject()->get_layer());
    }
    return panel;
}

// ---- Cameras ----

Camera* PelkTools::CameraForLayer(int32_t layer)
{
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
    Array<Camera*>* all = Array<Camera*>::New(Camera::get_allCamerasCount());
    Camera::GetAllCameras(all);
    for (int32_t i = 0; i < all->Count(); ++i) {
        Camera* cam = (*all)[static_cast<uintptr_t>(i)];
        if (Exists(cam) && cam->get_enabled() && (cam->get_cullingMask() & bit) != 0)
            return cam;
    }
    return nullptr;
}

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
        const float aspect = (screen.x / screen.y) * (rect.width / rect.height);
        const float sx = s * aspect;
        const Vector3 local[2][4] = {{{-sx, 0, depth}, {0, s, depth}, {sx, 0, depth}, {0, -s, depth}},
                                     {{-sx, -s, depth}, {-sx, s, depth}, {sx, s, depth}, {sx, -s, depth}}};
        Transform* t = cam->get_transform();
        const Vector3 position = t->get_position();
        const Quaternion rotation = t->get_rotation();
        for (int i = 0; i < 4; ++i)
            out[static_cast<uintptr_t>(i)] = position + rotation * local[corners ? 1 : 0][i];
    } else {
        const Vector3 viewport[2][4] = {{{0, 0.5f, depth}, {0.5f, 1, depth}, {1, 0.5f, depth}, {0.5f, 0, depth}},
                                        {{0, 0, depth}, {0, 1, depth}, {1, 1, depth}, {1, 0, depth}}};
        for (int i = 0; i < 4; ++i)
            out[static_cast<uintptr_t>(i)] = cam->ViewportToWorldPoint(viewport[corners ? 1 : 0][i]);
    }
    if (Exists(relativeTo))
        for (int i = 0; i < 4; ++i)
            out[static_cast<uintptr_t>(i)] = relativeTo->InverseTransformPoint(out[static_cast<uintptr_t>(i)]);
    return cornerScratch;
}

namespace {

float MidDepth(Camera* cam)
{
    if (!Object::op_Implicit(cam))
        return 0.0f;
    return cam->get_nearClipPlane() + (cam->get_farClipPlane() - cam->get_nearClipPlane()) * 0.5f;
}

}  // namespace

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

std::string PelkTools::DisplayName(ScriptClass* klass)
{
    const std::string name = klass->FullName();
    const auto startsWith = [&name](const char* prefix) { return name.compare(0, std::strlen(prefix), prefix) == 0; };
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
    if (!Exists(w)) {
        const Bounds bounds = PelkMathUtil::RelativeWidgetBounds(box->get_transform(), considerInactive);
        const Vector3 size = bounds.get_size();
        box->set_center(bounds.get_center());
        box->set_size({size.x, size.y, 0.0f});
        return;
    }
    const Vector4 region = w->get_drawRegion();
    if (region.x == 0.0f && region.y == 0.0f && region.z == 1.0f && region.w == 1.0f) {
        Array<Vector3>* corners = w->GetLocalCorners();
        const Vector3 c0 = (*corners)[0];
        const Vector3 c2 = (*corners)[2];
        box->set_center(Vector3::Interpolate(c0, c2, 0.5f));
        box->set_size(c2 - c0);
        return;
    }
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
    Array<Vector3>* corners = w->GetLocalCorners();
    const Vector3 c0 = (*corners)[0];
    const Vector3 c2 = (*corners)[2];
    const Vector3 center = Vector3::Interpolate(c0, c2, 0.5f);
    box->set_center({center.x, center.y});
    box->set_size({c2.x - c0.x, c2.y - c0.y});
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkTools, System::Object, STATIC_FIELD(cornerScratch));
