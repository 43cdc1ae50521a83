#pragma once

#include "Runtime/canvas/RectTransform.h"
#include "scene/GameObjectTestSupport.h"

// A reset rect transform on a new game object, neither awakened nor
// activated.
inline RectTransform* NewRectTransformGameObject(const char* name)
{
    auto* go = CreateSceneObject<GameObject>(ClassIDs::GameObject);
    go->Reset();
    go->SetName(name);
    auto* rect = CreateSceneObject<RectTransform>(ClassIDs::RectTransform);
    rect->Reset();
    go->AddComponentInternal(rect);
    return rect;
}

// An active game object with a reset rect transform and, when asked, a
// recording component; under the parent when given.
inline RectTransform* MakeRectTransformObject(const char* name, Transform* parent = nullptr, bool withRecorder = false)
{
    RectTransform* rect = NewRectTransformGameObject(name);
    GameObject* go = rect->GetGameObjectPtr();
    if (withRecorder)
        go->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    go->OnAwake(4);
    go->Activate();
    if (parent != nullptr)
        rect->SetParent(parent, SetParentMode::KeepLocal);
    return rect;
}
