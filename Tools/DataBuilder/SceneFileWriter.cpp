#include "Tools/DataBuilder/SceneFileWriter.h"

#include <algorithm>
#include <utility>

#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

const char* const kGameScripts = "GameScripts.dll";

}  // namespace

SceneFileWriter::SceneFileWriter(DataBuilder& builder, std::string fileName)
    : m_Builder(builder), m_FileName(std::move(fileName))
{
}

GameObject* SceneFileWriter::Node(const char* name, GameObject* parent)
{
    auto* go = m_Builder.Create<GameObject>(m_FileName, ClassIDs::GameObject);
    go->SetName(name);
    go->SetSelfActiveInternal(false);
    auto* transform = m_Builder.Create<Transform>(m_FileName, ClassIDs::Transform);
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    m_Nodes.push_back(go);
    return go;
}

ScriptBehaviour* SceneFileWriter::AddScriptComponent(GameObject& gameObject, const char* nameSpace,
                                                     const char* className)
{
    const std::string fullName = std::string(nameSpace) + "." + className;
    ScriptAsset*& script = m_Scripts[fullName];
    if (script == nullptr) {
        script = m_Builder.Create<ScriptAsset>(m_FileName, ClassIDs::ScriptAsset);
        script->Init(CoreString(), className, nameSpace, kGameScripts, false);
        script->Rebuild();
    }
    auto* component = m_Builder.Create<ScriptBehaviour>(m_FileName, ClassIDs::ScriptBehaviour);
    gameObject.AddComponentInternal(component);
    component->SetScript(script->GetInstanceID(), nullptr);
    if (component->GetScriptObject() != nullptr)
        return component;
    if (m_MissingClass.empty())
        m_MissingClass = fullName;
    return nullptr;
}

void SceneFileWriter::KeepInactive(GameObject* go) { m_Inactive.push_back(go); }

bool SceneFileWriter::Finish()
{
    for (GameObject* go : m_Nodes)
        go->SetSelfActiveInternal(std::find(m_Inactive.begin(), m_Inactive.end(), go) == m_Inactive.end());
    return m_MissingClass.empty();
}
