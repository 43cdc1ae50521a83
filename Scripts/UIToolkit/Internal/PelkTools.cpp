#include "Scripts/UIToolkit/Internal/PelkTools.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Screen.h"

namespace Pelk {

namespace {

using OrvaneEngine::Object;
using OrvaneEngine::Vector3;

bool Sees(PelkTools::Camera* camera, int32_t mask)
{
    return Object::op_Implicit(camera) && (camera->get_cullingMask() & mask) != 0;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

PelkTools::Points* PelkTools::cornerScratch = nullptr;

bool PelkTools::GetActive(OrvaneEngine::Behaviour* behaviour)
{
    return Object::op_Implicit(behaviour) && behaviour->get_enabled() &&
           behaviour->get_gameObject()->get_activeInHierarchy();
}

bool PelkTools::GetActive(GameObject* go) { return Object::op_Implicit(go) && go->get_activeInHierarchy(); }

PelkTools::GameObject* PelkTools::CreateChild(GameObject* parent) { return CreateChild(parent, false); }

PelkTools::GameObject* PelkTools::CreateChild(GameObject* parent, bool)
{
    GameObject* go = GameObject::New();
    if (Object::op_Implicit(parent))
    {
        Transform* t = go->get_transform();
        t->set_parent(parent->get_transform());
        t->set_localPosition(Vector3());
        t->set_localRotation(OrvaneEngine::Quaternion::get_identityRotation());
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        go->set_layer(parent->get_layer());
    }
    return go;
}

std::string PelkTools::DisplayName(ScriptClass* klass)
{
    const std::string name = klass->FullName();
    if (StartsWith(name, kInterfacePrefix))
        return name.substr(std::strlen(kInterfacePrefix));
    if (StartsWith(name, kEngineNamespacePrefix))
        return name.substr(std::strlen(kEngineNamespacePrefix));
    return name;
}

PelkTools::Camera* PelkTools::CameraForLayer(int32_t layer)
{
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    Camera* main = Camera::get_main();
    if (Sees(main, mask))
        return main;
    const int32_t count = Camera::get_allCamerasCount();
    if (count <= 0)
        return nullptr;
    auto* all = Array<Camera*>::New(count);
    const int32_t written = Camera::GetAllCameras(all);
    for (int32_t i = 0; i < written; ++i)
    {
        Camera* camera = (*all)[static_cast<uintptr_t>(i)];
        if (Sees(camera, mask) && camera->get_enabled())
            return camera;
    }
    return nullptr;
}

PelkTools::Points* PelkTools::CameraSides(Camera* camera, Transform* relativeTo)
{
    const float depth =
        OrvaneEngine::Mathf::Interpolate(camera->get_nearClipPlane(), camera->get_farClipPlane(), 0.5f);
    return CameraSides(camera, depth, relativeTo);
}

PelkTools::Points* PelkTools::CameraSides(Camera* camera, float depth, Transform* relativeTo)
{
    if (cornerScratch == nullptr)
        cornerScratch = Points::New(4);
    Vector3* out = cornerScratch->Elements();
    if (camera->get_orthographic())
    {
        const float s = camera->get_orthographicSize();
        const OrvaneEngine::Rect area = camera->get_rect();
        const float screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
        const float aspect = (screenHeight > 0.0f && area.height > 0.0f)
                                 ? static_cast<float>(OrvaneEngine::Screen::get_width()) / screenHeight *
                                       (area.width / area.height)
                                 : 1.0f;
        Transform* view = camera->get_transform();
        const Vector3 position = view->get_position();
        const OrvaneEngine::Quaternion rotation = view->get_rotation();
        out[0] = position + rotation * Vector3(-s * aspect, 0.0f, depth);
        out[1] = position + rotation * Vector3(0.0f, s, depth);
        out[2] = position + rotation * Vector3(s * aspect, 0.0f, depth);
        out[3] = position + rotation * Vector3(0.0f, -s, depth);
    }
    else
    {
        out[0] = camera->ViewportToWorldPoint(Vector3(0.0f, 0.5f, depth));
        out[1] = camera->ViewportToWorldPoint(Vector3(0.5f, 1.0f, depth));
        out[2] = camera->ViewportToWorldPoint(Vector3(1.0f, 0.5f, depth));
        out[3] = camera->ViewportToWorldPoint(Vector3(0.5f, 0.0f, depth));
    }
    if (Object::op_Implicit(relativeTo))
        for (int i = 0; i < 4; ++i)
            out[i] = relativeTo->InverseTransformPoint(out[i]);
    return cornerScratch;
}

void PelkTools::FitWidgetCollider(GameObject*, bool)
{
    // Box colliders follow their widgets once the collider tools land.
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkTools, ScriptObject, STATIC_FIELD(cornerScratch),
                    STATIC_METHOD_SIG(CameraForLayer, OrvaneEngine::Camera*(int32_t)));
