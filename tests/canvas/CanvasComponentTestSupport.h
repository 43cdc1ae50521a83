#pragma once

// Scenes of canvas components for the canvas tests: game objects with rect
// transforms and a recording component that logs the canvas messages.

#include <string>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRegistry.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/canvas/RectTransformTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

// "<message> <game object>" for every canvas message a recorder receives.
inline void LogCanvasMessage(Object* receiver, int32_t messageIndex, MessagePayload&)
{
    const char* message = messageIndex == kOnCanvasGroupChanged.index              ? "group"
                          : messageIndex == kOnRectTransformDimensionsChange.index ? "dimensions"
                                                                                                : "hierarchy";
    EventLog().push_back(std::string(message) + " " + receiver->GetName());
}

// The scene runtime with the recorder answering the canvas messages.
inline void StartCanvasRuntime()
{
    StartSceneRuntime([] {
        for (const InternalMessageId* message :
             {&kOnCanvasGroupChanged, &kOnRectTransformDimensionsChange, &kOnCanvasHierarchyChanged})
            RegisterMessageHandler(RecordingComponent::kClassID, *message, &LogCanvasMessage, kPayloadNone);
    });
    EventLog().clear();
}

// A game object with a reset rect transform (unit scale) and a recorder,
// under parent when given, awakened and activated when asked.
inline GameObject* MakeUIObject(const char* name, GameObject* parent = nullptr, bool active = true)
{
    GameObject* go = NewRectTransformGameObject(name)->GetGameObjectPtr();
    go->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    go->OnAwake(4);
    if (parent != nullptr)
        SetParentOf(go, parent);
    if (active)
        go->Activate();
    return go;
}

template <class T>
T* AddCanvasComponent(GameObject* go, const char* className)
{
    return static_cast<T*>(AddComponentByName(*go, className));
}

// The logged canvas messages of one kind ("group", "dimensions",
// "hierarchy"), in order; other entries left out.
inline std::vector<std::string> LoggedMessages(const std::string& kind)
{
    std::vector<std::string> messages;
    for (const std::string& entry : EventLog())
        if (entry.rfind(kind + " ", 0) == 0)
            messages.push_back(entry);
    return messages;
}
