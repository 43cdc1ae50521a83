#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "tests/core/objects/ObjectTestSupport.h"

// What components report, in order.
inline std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

// A component that records its awakenings and deactivations; registered in
// place of the MeshFilter class (a component class with no behaviour yet).
class RecordingComponent : public Component {
public:
    static constexpr ClassID kClassID = ClassIDs::MeshFilter;
    RecordingComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    void OnAwake(int32_t mode) override
    {
        Component::OnAwake(mode);
        EventLog().push_back("awake " + std::string(GetName()) + " " + std::to_string(mode));
    }
    void Deactivate(int32_t mode) override
    {
        EventLog().push_back("deactivate " + std::string(GetName()) + " " + std::to_string(mode));
        if (onDeactivate)
            onDeactivate();
    }
    std::function<void()> onDeactivate;
};

inline void DeclareRecordingComponentClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(RecordingComponent::kClassID, ClassIDs::Component, "MeshFilter",
                           sizeof(RecordingComponent), &ProduceObject<RecordingComponent>, false);
}


// Engine start as far as the scene needs it: classes (with the recording
// component), the message registry with the handlers the caller registers,
// the class initialise callbacks.
inline void StartSceneRuntime(const std::function<void()>& registerHandlers = {})
{
    StartObjectRuntime(false);
    RegisterClassList();
    DeclareRecordingComponentClass();
    RegisterAllClasses();
    CreateMessageRegistry();
    if (registerHandlers)
        registerHandlers();
    CallClassInitCallbacks();
    BuildMessageRegistry();
}

template <class T>
T* CreateSceneObject(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// A game object with a transform (and optionally a recording component),
// awakened and made active when asked.
inline GameObject* MakeGameObject(const char* name, bool withRecorder = true, bool active = true)
{
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    go->Reset();
    go->SetName(name);
    go->AddComponentInternal(CreateSceneObject<Transform>(ClassIDs::Transform));
    if (withRecorder)
        go->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    go->OnAwake(4);
    if (active)
        go->Activate();
    return go;
}

inline void SetParentOf(GameObject* child, GameObject* parent)
{
    child->GetTransform()->SetParent(parent != nullptr ? parent->GetTransform() : nullptr, SetParentMode::KeepLocal);
}
