/*
 * Creates game objects and components in one file of a DataBuilder and records what Finish needs:
 * the nodes made, those to stay inactive and the first script class that failed to bind. Nodes are
 * inactive while they are filled. Finish therefore comes last, since a node made after it would
 * stay inactive.
 */
#include "Tools/DataBuilder/SceneFileWriter.h"

#include <algorithm>
#include <utility>

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

const char* const kGameScripts = "GameScripts.dll";
const char* const kEngineScripts = "OrvaneEngine.dll";

}  // namespace

SceneFileWriter::SceneFileWriter(DataBuilder& builder, std::string fileName)
    : m_Builder(builder), m_FileName(std::move(fileName))
{
}

GameObject* SceneFileWriter::NewNode(const char* name)
{
    auto* go = m_Builder.Create<GameObject>(m_FileName, ClassIDs::GameObject);
    go->SetName(name);
    // Done before the callers add a component, so even the transform joins an inactive game
    // object.
    go->SetSelfActiveInternal(false);
    m_Nodes.push_back(go);
    return go;
}

GameObject* SceneFileWriter::Node(const char* name, GameObject* parent)
{
    GameObject* go = NewNode(name);
    auto* transform = m_Builder.Create<Transform>(m_FileName, ClassIDs::Transform);
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    return go;
}

GameObject* SceneFileWriter::RectNode(const char* name, const RectTransformDescription& description,
                                      GameObject* parent)
{
    GameObject* go = NewNode(name);
    auto* rectTransform = m_Builder.Create<RectTransform>(m_FileName, ClassIDs::RectTransform);
    go->AddComponentInternal(rectTransform);
    if (parent != nullptr)
        rectTransform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    LayOut(*rectTransform, description);
    return go;
}

ScriptBehaviour* SceneFileWriter::AddScriptComponent(GameObject& gameObject, const char* nameSpace,
                                                     const char* className)
{
    return AddComponentOfAssembly(gameObject, kGameScripts, nameSpace, className);
}

ScriptBehaviour* SceneFileWriter::AddEngineScriptComponent(GameObject& gameObject, const char* nameSpace,
                                                           const char* className)
{
    return AddComponentOfAssembly(gameObject, kEngineScripts, nameSpace, className);
}

ScriptBehaviour* SceneFileWriter::AddComponentOfAssembly(GameObject& gameObject, const char* assembly,
                                                         const char* nameSpace, const char* className)
{
    const std::string fullName = std::string(nameSpace) + "." + className;
    // A reference into the map: a new name gets a null entry, and the assignment below fills that
    // entry. The key leaves out the assembly, so a full name must stand for the same assembly
    // throughout a file.
    ScriptAsset*& script = m_Scripts[fullName];
    if (script == nullptr) {
        script = m_Builder.Create<ScriptAsset>(m_FileName, ClassIDs::ScriptAsset);
        script->Init(CoreString(), className, nameSpace, assembly, false);
        script->Rebuild();
    }
    auto* component = m_Builder.Create<ScriptBehaviour>(m_FileName, ClassIDs::ScriptBehaviour);
    gameObject.AddComponentInternal(component);
    component->SetScript(script->GetInstanceID(), nullptr);
    // The script object shows whether the class was found. On failure the component stays on the
    // game object and the caller gets null.
    if (component->GetScriptObject() != nullptr)
        return component;
    // Building goes on after a missing class, so later failures must not overwrite the first name.
    if (m_MissingClass.empty())
        m_MissingClass = fullName;
    return nullptr;
}

// Only noted here and read in Finish, so it may be called at any time between making the node and
// finishing.
void SceneFileWriter::KeepInactive(GameObject* go) { m_Inactive.push_back(go); }

bool SceneFileWriter::Finish()
{
    // The flags are set even when a class is missing; the result alone tells the caller not to use
    // the file.
    for (GameObject* go : m_Nodes)
        go->SetSelfActiveInternal(std::find(m_Inactive.begin(), m_Inactive.end(), go) == m_Inactive.end());
    return m_MissingClass.empty();
}
