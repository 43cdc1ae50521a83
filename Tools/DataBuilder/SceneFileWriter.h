#pragma once

#include <map>
#include <string>
#include <vector>

class DataBuilder;
class GameObject;
struct RectTransformDescription;
class ScriptAsset;
class ScriptBehaviour;

// The game objects of one file of a data folder, described in code. Each is
// made inactive, so that no component wakes and no script runs in the
// builder; Finish marks them all active for the file. Script components are
// bound to their classes of the game's scripts or of the engine's script API
// (one script asset per class in the file), so that their fields can be set
// through their script objects (BuilderScripts::ScriptOf). Binding needs the
// scripts loaded and a script manager over them in its slot.
class SceneFileWriter {
public:
    SceneFileWriter(DataBuilder& builder, std::string fileName);
    SceneFileWriter(const SceneFileWriter&) = delete;
    SceneFileWriter& operator=(const SceneFileWriter&) = delete;

    // A game object with its transform, under the parent's transform when
    // one is given.
    GameObject* Node(const char* name, GameObject* parent = nullptr);
    // The same with a rect transform, laid out as described.
    GameObject* RectNode(const char* name, const RectTransformDescription& description, GameObject* parent = nullptr);
    // A script component of the class on the game object, bound to it; null
    // when the game's scripts have no such class (the first such class is
    // kept, see MissingClass).
    ScriptBehaviour* AddScriptComponent(GameObject& gameObject, const char* nameSpace, const char* className);
    // The same for a class of the engine's script API ("OrvaneEngine.dll").
    ScriptBehaviour* AddEngineScriptComponent(GameObject& gameObject, const char* nameSpace, const char* className);

    // The file the game objects go into.
    const std::string& FileName() const { return m_FileName; }

    // The game objects made so far, in order.
    const std::vector<GameObject*>& Nodes() const { return m_Nodes; }
    // "<namespace>.<class>" of the first class found missing; empty for none.
    const std::string& MissingClass() const { return m_MissingClass; }
    // Finish leaves the game object inactive (one that loads hidden).
    void KeepInactive(GameObject* go);
    // Marks every game object made active but those kept inactive; false
    // when a class was missing.
    bool Finish();

private:
    GameObject* NewNode(const char* name);
    ScriptBehaviour* AddComponentOfAssembly(GameObject& gameObject, const char* assembly, const char* nameSpace,
                                            const char* className);

    DataBuilder& m_Builder;
    std::string m_FileName;
    std::vector<GameObject*> m_Nodes;
    std::vector<GameObject*> m_Inactive;
    std::map<std::string, ScriptAsset*> m_Scripts;
    std::string m_MissingClass;
};
