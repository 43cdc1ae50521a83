#include "Tools/DataBuilder/DataBuilder.h"

#include <filesystem>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/ObjectFileWriter.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptingManager.h"

DataBuilder::DataBuilder(std::string folder) : m_Folder(std::move(folder))
{
    if (PersistentManagerInstance() == nullptr) {
        m_OwnManager = new PathNamePersistentManager();
        SetPersistentManagerInstance(m_OwnManager);
    }
}

DataBuilder::~DataBuilder()
{
    for (auto& [name, file] : m_Files)
        for (auto& [localID, object] : file.objects)
            DestroyObjectAndFree(object);
    if (m_OwnManager != nullptr) {
        SetPersistentManagerInstance(nullptr);
        delete m_OwnManager;
    }
}

InstanceID DataBuilder::InstanceIDFor(const std::string& fileName, int32_t localID)
{
    return PersistentManagerInstance()->InstanceIDForPathAndLocalID(fileName.c_str(), localID);
}

Object* DataBuilder::Create(const std::string& fileName, ClassID classID)
{
    FileContents& file = m_Files[fileName];
    const int32_t localID = static_cast<int32_t>(file.objects.size()) + 1;
    Object* object = Object::CreateByClassID(classID, InstanceIDFor(fileName, localID), MemoryLabel::BaseObject,
                                             ObjectCreationMode::Register);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    file.objects.emplace_back(localID, object);
    return object;
}

void DataBuilder::AddExternal(const std::string& fileName, const std::string& otherFileName)
{
    m_Files[fileName].externals.push_back(otherFileName);
}

bool DataBuilder::WriteAll(std::string& error)
{
    std::error_code created;
    std::filesystem::create_directories(m_Folder, created);
    PersistentManager& manager = *PersistentManagerInstance();
    for (auto& [name, file] : m_Files) {
        ObjectFileWriter writer;
        for (auto& [localID, object] : file.objects)
            writer.AddObject(localID, *object);
        for (const std::string& external : file.externals) {
            ExternalReference reference;
            reference.pathName = external.c_str();
            writer.AddExternal(reference);
        }
        const std::string path = m_Folder + "/" + name;
        manager.Lock();
        manager.PushActiveFile(manager.FileIndexForPath(name.c_str(), true));
        const bool written = writer.WriteToFile(path.c_str());
        manager.PopActiveFile();
        manager.Unlock();
        if (!written) {
            error = "could not write " + path;
            return false;
        }
    }
    return true;
}

void AddGlobalManagers(DataBuilder& builder, const std::string& fileName)
{
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot) {
        const ClassID classID = GetManagerSlotTable().GetClassID(slot);
        if (classID < 0)
            continue;
        Object* manager = builder.Create(fileName, classID);
        if (manager != nullptr && classID == ClassIDs::ScriptingManager) {
            ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
            names.emplace_back("OrvaneEngine.dll");
            names.emplace_back("GameScripts.dll");
            static_cast<ScriptingManager*>(manager)->SetAssemblyNames(names);
        }
    }
}

bool BuildDemoData(const std::string& folder, std::string& error)
{
    DataBuilder builder(folder);
    AddGlobalManagers(builder, "mainData");
    auto* go = builder.Create<GameObject>("mainData", ClassIDs::GameObject);
    auto* transform = builder.Create<Transform>("mainData", ClassIDs::Transform);
    go->SetName("Demo");
    go->AddComponentInternal(transform);
    return builder.WriteAll(error);
}
