#pragma once

#include <map>
#include <string>
#include <vector>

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
    // The instance id the object at (file, local id) has in this build.
    InstanceID InstanceIDFor(const std::string& fileName, int32_t localID);
    // Records that the file refers to objects of another file of the folder.
    void AddExternal(const std::string& fileName, const std::string& otherFileName);

    // Writes every file into the folder (created when missing). False with
    // the reason in error when a file could not be written.
    bool WriteAll(std::string& error);

    const std::string& GetFolder() const { return m_Folder; }

private:
    struct FileContents {
        std::vector<std::pair<int32_t, Object*>> objects;
        std::vector<std::string> externals;
    };

    std::string m_Folder;
    std::map<std::string, FileContents> m_Files;
    PersistentManager* m_OwnManager = nullptr;
};

// The global game managers, in manager-slot order, with their defaults, as
// "mainData" holds them; the script manager names the engine's and the game's
// script assemblies.
void AddGlobalManagers(DataBuilder& builder, const std::string& fileName);

// The demo data: "mainData" with the global managers and level 0 (one game
// object "Demo" with its transform).
bool BuildDemoData(const std::string& folder, std::string& error);
