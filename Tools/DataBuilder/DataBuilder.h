#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;
class PersistentManager;

// Writes a data folder with the engine's own writers. Objects are described in
// code: each is created in a named file of the folder under the next local id
// of that file (1, 2, ...), so references between them are stored as the
// player will read them back. WriteAll writes every file as a serialized file.
//
// Needs a started object runtime (classes registered, manager class ids
// filled). Uses the installed persistent manager, or installs one of its own
// for its lifetime. The created objects belong to the builder.
class DataBuilder {
public:
    explicit DataBuilder(std::string folder);
    ~DataBuilder();
    DataBuilder(const DataBuilder&) = delete;
    DataBuilder& operator=(const DataBuilder&) = delete;

    // A new object of the class in the file (reset to its defaults); null for
    // an unknown or abstract class.
    Object* Create(const std::string& fileName, ClassID classID);
    template <class T>
    T* Create(const std::string& fileName, ClassID classID)
    {
        return static_cast<T*>(Create(fileName, classID));
    }
    // A new object of the class in the file at the given local id (reset to
    // its defaults), for files whose objects sit at fixed ids; null for an
    // unknown or abstract class, or a local id the file already uses.
    Object* CreateAt(const std::string& fileName, ClassID classID, int32_t localID);
    // Writes the file under another name in the folder (its references keep
    // the file's own name).
    void SetDiskName(const std::string& fileName, const std::string& diskName);
    // The instance id the object at (file, local id) has in this build.
    InstanceID InstanceIDFor(const std::string& fileName, int32_t localID);
    // The first object of the class (exactly) created in the file; null when none.
    Object* Find(const std::string& fileName, ClassID classID) const;
    // Records that the file refers to objects of another file of the folder;
    // references are written with the file ids of the listed order.
    void AddExternal(const std::string& fileName, const std::string& otherFileName);

    // Writes every file into the folder (created when missing). False with
    // the reason in error when a file could not be written.
    bool WriteAll(std::string& error);

    const std::string& GetFolder() const { return m_Folder; }

private:
    struct FileContents {
        std::vector<std::pair<int32_t, Object*>> objects;
        std::vector<std::string> externals;
        std::string diskName;
    };

    std::string m_Folder;
    std::map<std::string, FileContents> m_Files;
    PersistentManager* m_OwnManager = nullptr;
};

class GameObject;

// The global game managers, in manager-slot order, with their defaults, as
// "mainData" holds them; the script manager names the engine's and the game's
// script assemblies; the build settings list the scene paths in build order;
// the shader name map lists the internal shaders of the default resources
// file, which is written with them (AddDefaultResources).
void AddGlobalManagers(DataBuilder& builder, const std::string& fileName,
                       const std::vector<std::string>& scenes = {});
// The level managers (manager slots 17 to 21) with their defaults, as every
// level file holds them.
void AddLevelManagers(DataBuilder& builder, const std::string& fileName);
// An active game object with its transform in the file; with a parent, its
// transform is a child of the parent's.
GameObject* AddGameObject(DataBuilder& builder, const std::string& fileName, const char* name,
                          GameObject* parent = nullptr);

// A game object at the position with a box collider of the size, and with a
// rigid body (its defaults: 1 kg, gravity) when dynamic.
GameObject* AddBox(DataBuilder& builder, const std::string& fileName, const char* name, const Vector3f& centre,
                   const Vector3f& size, bool dynamic);
// A static floor box 20 x 1 x 20 topped at y = 0, and kStackedBoxes dynamic
// unit boxes ("Box 0" upwards) stacked on it with 5 cm gaps.
constexpr int kStackedBoxes = 5;
void AddBoxStack(DataBuilder& builder, const std::string& fileName);

// A camera at the position looking down +z, with a new camera's settings
// (drawing every layer to the whole screen, every layer receiving mouse
// messages).
GameObject* AddCamera(DataBuilder& builder, const std::string& fileName, const char* name, const Vector3f& position);
// A scene to click on: a camera "Main Camera" 10 units in front of a static
// unit box "Cube" at the origin, which carries the script class that receives
// the mouse messages.
void AddClickableCube(DataBuilder& builder, const std::string& fileName, const char* nameSpace,
                      const char* className, const char* assemblyName);

// A script component on the game object, referring to a script asset (in the
// same file) that names the script class; the class need not be loaded.
void AddScriptComponent(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                        const char* nameSpace, const char* className, const char* assemblyName);

// Starts what the builder needs in a process of its own: this thread as the
// main thread, the runtime callbacks, its allocator, the classes, the manager
// class ids and the message registry.
void StartDataBuilderRuntime();

// The level file of a scene: "mainData" for scene 0, "level<n-1>" for scene n.
std::string LevelFileName(int sceneIndex);
// The shared-assets file of scene n: "sharedassets<n>.assets".
std::string SharedAssetsFileName(int sceneIndex);

// The demo data: "mainData" with the global managers and scene 0 (one game
// object "Demo" with its transform and the start-up script component
// "FrontEnd.LevelLoaderDemo" of "GameScripts.dll", a looping particle system
// and a 64 x 64 checker texture "Checker"), then two more scenes, "Menu" and
// "Track", each a level file with the level managers and a root game object
// with a child, and its shared-assets file with one mesh (a grid for "Menu", a
// skinned cube with blend shapes for "Track", stored packed); "Menu" also
// holds a floor with a stack of boxes (AddBoxStack).
bool BuildDemoData(const std::string& folder, std::string& error);
