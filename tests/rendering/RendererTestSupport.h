#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "tests/scene/GameObjectTestSupport.h"

// A mesh renderer whose geometry is a box of the given local bounds.
class BoxRenderer : public MeshRenderer {
public:
    BoxRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& bounds) const override
    {
        bounds = localBounds;
        return true;
    }
    AABB localBounds{Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)};
};

// A script stand-in: asks for the message-mask bits it is given and records
// the visibility messages it receives, running an action on
// "OnWillRenderObject". Registered in place of the OcclusionArea class.
class ScriptStandIn : public Component {
public:
    static constexpr ClassID kClassID = ClassIDs::OcclusionArea;
    ScriptStandIn(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    uint32_t GetMessageMask() override { return mask; }
    uint32_t mask = 0;
    std::function<void()> onWillRenderObject;
    std::function<void()> onPostRender;
};

inline std::vector<std::string>& MessageLog()
{
    static std::vector<std::string> log;
    return log;
}

inline void RecordMessage(Object* receiver, int32_t index, MessagePayload&)
{
    const char* name = index == kOnBecameVisible.index     ? "OnBecameVisible"
                       : index == kOnBecameInvisible.index ? "OnBecameInvisible"
                       : index == kOnPreRender.index       ? "OnPreRender"
                       : index == kOnPostRender.index      ? "OnPostRender"
                                                           : "OnWillRenderObject";
    auto* script = static_cast<ScriptStandIn*>(receiver);
    MessageLog().push_back(std::string(script->GetName()) + " " + name);
    if (index == kOnWillRenderObject.index && script->onWillRenderObject)
        script->onWillRenderObject();
    if (index == kOnPostRender.index && script->onPostRender)
        script->onPostRender();
}

// Classes (the box renderer and the script stand-in in place of theirs),
// messages, class initialisation: the renderer scene exists afterwards.
inline void StartRendererRuntime()
{
    StartObjectRuntime(false);
    RegisterClassList();
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer", sizeof(BoxRenderer),
                           &ProduceObject<BoxRenderer>, false);
    Object::AddClassRecord(ScriptStandIn::kClassID, ClassIDs::Component, "OcclusionArea", sizeof(ScriptStandIn),
                           &ProduceObject<ScriptStandIn>, false);
    RegisterAllClasses();
    CreateMessageRegistry();
    for (const InternalMessageId* message :
         {&kOnBecameVisible, &kOnBecameInvisible, &kOnWillRenderObject, &kOnPreRender, &kOnPostRender})
        RegisterMessageHandler(ScriptStandIn::kClassID, *message, &RecordMessage, kPayloadNone);
    CallClassInitCallbacks();
    BuildMessageRegistry();
    MessageLog().clear();
}

// A game object with a box renderer (enabled or not) and a script stand-in.
struct RendererObject {
    GameObject* gameObject = nullptr;
    BoxRenderer* renderer = nullptr;
    ScriptStandIn* script = nullptr;
};

inline RendererObject MakeRendererObject(const char* name, bool enabled = true, uint32_t scriptMask = 0)
{
    RendererObject made;
    made.gameObject = MakeGameObject(name, false, true);
    made.gameObject->GetTransform()->Reset();
    made.script = CreateSceneObject<ScriptStandIn>(ScriptStandIn::kClassID);
    made.script->mask = scriptMask;
    made.gameObject->AddComponentInternal(made.script);
    made.renderer = CreateSceneObject<BoxRenderer>(ClassIDs::MeshRenderer);
    made.renderer->SetEnabled(enabled);
    made.gameObject->AddComponentInternal(made.renderer);
    return made;
}
