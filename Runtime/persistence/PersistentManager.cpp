/*
 * Translates between instance ids, local ids within a file and the file ids stored in references,
 * and reads objects from their files on demand. ReadObject registers and awakes an object at once,
 * while the loading thread puts it into an integration record, where it waits until the main
 * thread registers and awakes it. The main lock covers files, tables and the remapper; the
 * integration lock covers the records and the requested ids. Code that needs both takes the main
 * lock first. References are resolved against the file on top of the active-file stack, so reads
 * are wrapped in a push and a pop.
 */
#include "Runtime/persistence/PersistentManager.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>

#include "Platform/POSIX/FileSystem.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/ClassRecord.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/ActivationQueue.h"
#include "Runtime/persistence/InstanceIDRemapper.h"
#include "Runtime/persistence/LoadProgress.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/ResourceImage.h"
#include "Runtime/persistence/TransferFlags.h"

namespace {

PersistentManager* s_PersistentManager = nullptr;

using Guard = std::lock_guard<RecursiveMutex>;

constexpr const char* kBuiltinResourcePaths[] = {
    "library/orvane default resources",
    "library/orvane_web_old",
    "library/orvane editor resources",
};
// Resource images beside a serialized file: loaded whole, except the streamed "resS".
constexpr const char* kResourceImageExtensions[3] = {"resG", "res", "resS"};
// Position of the streamed image in kResourceImageExtensions; the two must change together.
constexpr int kStreamedImage = 2;

constexpr InstanceID kLowestFileInstanceID = 10000;

constexpr int32_t kAwakeFromMainThreadRead = 1;
constexpr int32_t kAwakeFromIntegration = 3;
constexpr int kDetachMarkDestroyed = 1;

void StepProgress(LoadProgress* progress)
{
    if (progress != nullptr)
        progress->Step();
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

PersistentManager* PersistentManagerInstance() { return s_PersistentManager; }

// Stores the pointer without taking ownership: the manager set before is not deleted.
void SetPersistentManagerInstance(PersistentManager* manager) { s_PersistentManager = manager; }

PersistentManager::PersistentManager()
    : m_Files(LabelAllocator<FileEntry>(MemoryLabel::Serialization)),
      m_LocalToGlobal(LabelAllocator<FileTable>(MemoryLabel::Serialization)),
      m_GlobalToLocal(LabelAllocator<FileTable>(MemoryLabel::Serialization)),
      m_Remapper(std::make_unique<InstanceIDRemapper>()),
      m_Records(LabelAllocator<IntegrationRecord>(MemoryLabel::Serialization))
{
}

PersistentManager::~PersistentManager()
{
    {
        // The derived part is already destroyed here, so nothing in this destructor may depend on
        // its FileIndexForPath or PathForFileIndex; closing by index needs neither. The scope also
        // ends the main lock before the integration lock is taken.
        Guard lock(m_MainLock);
        for (size_t i = 0; i < m_Files.size(); ++i)
            if (m_Files[i].file != nullptr)
                CloseFile(static_cast<int32_t>(i));
        m_Remapper.reset();
    }
    Guard lock(m_IntegrationLock);
    // Objects still waiting for integration were never registered.
    for (IntegrationRecord& record : m_Records)
        if (record.object != nullptr)
            Object::DeleteWithoutUnregister(record.object);
    m_Records.clear();
    m_RecordByID.clear();
    RecordsChanged();
}

void PersistentManager::Lock() { m_MainLock.Lock(); }
void PersistentManager::Unlock() { m_MainLock.Unlock(); }

// The three arrays share the file index, so they must grow together. A new entry has no open file
// and empty tables; the file is opened when first needed.
void PersistentManager::AddFileEntry()
{
    Guard lock(m_MainLock);
    m_Files.emplace_back();
    m_LocalToGlobal.emplace_back(LabelAllocator<std::pair<int32_t, int32_t>>(MemoryLabel::Serialization));
    m_GlobalToLocal.emplace_back(LabelAllocator<std::pair<int32_t, int32_t>>(MemoryLabel::Serialization));
}

// ---- Path names ----

bool PersistentManager::CaseInsensitiveLess::operator()(const CoreString& a, const CoreString& b) const
{
    return CompareIgnoreCaseAscii(a.c_str(), b.c_str()) < 0;
}

void PersistentManager::RemapPathName(const CoreString& pathName, const CoreString& replacement)
{
    Guard lock(m_MainLock);
    // An empty replacement removes the mapping.
    if (replacement.empty())
        m_PathRemap.erase(pathName);
    else
        m_PathRemap[pathName] = replacement;
}

CoreString PersistentManager::ResolveFilePath(const CoreString& pathName) const
{
    Guard lock(m_MainLock);
    // A remapped name wins over the rules below, and its replacement is returned as it stands: it
    // is neither looked up again nor made absolute.
    if (const auto found = m_PathRemap.find(pathName); found != m_PathRemap.end())
        return found->second;
    if (!pathName.empty() && pathName[0] == '/')
        return pathName;
    return AbsolutePath(pathName);
}

bool PersistentManager::IsBuiltinResourcePath(const CoreString& pathName)
{
    for (const char* builtin : kBuiltinResourcePaths)
        if (CompareIgnoreCaseAscii(pathName.c_str(), builtin) == 0)
            return true;
    return false;
}

// ---- File tables ----

bool PersistentManager::TableFind(const FileTable& table, int32_t key, int32_t& value)
{
    // A table is an array of pairs sorted by key, so a binary search finds the entry. On a miss,
    // value is left untouched.
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (found == table.end() || found->first != key)
        return false;
    value = found->second;
    return true;
}

void PersistentManager::TableSet(FileTable& table, int32_t key, int32_t value)
{
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    // One entry per key: a repeated key replaces the value, and a new one is inserted in order.
    // AddExternalToActiveFile depends on that order when it takes the last key as the highest.
    if (found != table.end() && found->first == key)
        found->second = value;
    else
        table.insert(found, {key, value});
}

bool PersistentManager::IsValidFileIndex(int32_t fileIndex) const
{
    return fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_Files.size();
}

void PersistentManager::RegisterExternals(int32_t fileIndex)
{
    // This reference survives growth of m_Files below, because the entry holds the ObjectFile
    // through a pointer.
    ObjectFile& file = *m_Files[fileIndex].file;
    for (size_t i = 0; i < file.GetExternalCount(); ++i) {
        // Registering a new path grows the tables: index them afresh each time.
        const int32_t external = FileIndexForPath(file.GetExternal(i).pathName, true);
        // File ids count from 1, as 0 means the file itself. Externals A and B become 1 and 2. If
        // both name the same path, both ids lead to it, and the reverse table keeps the later one,
        // 2.
        const int32_t fileID = static_cast<int32_t>(i + 1);
        TableSet(m_LocalToGlobal[fileIndex], fileID, external);
        TableSet(m_GlobalToLocal[fileIndex], external, fileID);
    }
    // Set after the externals, so that a file which lists itself as an external still maps back to
    // 0.
    TableSet(m_LocalToGlobal[fileIndex], 0, fileIndex);
    TableSet(m_GlobalToLocal[fileIndex], fileIndex, 0);
    // CloseFile leaves this value alone, and taking the maximum means that opening the file again
    // cannot lower it.
    m_Files[fileIndex].highestLocalID = std::max(m_Files[fileIndex].highestLocalID, file.HighestLocalID());
}

// The file must be open. Its index and the instance ids in the remapper survive, so a later
// StreamForFileIndex can open it again, and RegisterExternals then refills the tables cleared
// here.
void PersistentManager::CloseFile(int32_t fileIndex)
{
    m_Files[fileIndex].file->Close();
    m_Files[fileIndex].file.reset();
    m_LocalToGlobal[fileIndex].clear();
    m_GlobalToLocal[fileIndex].clear();
}

// ---- Files ----

namespace {

// How many unused local ids a preallocated instance-id range may span beyond
// twice the file's object count.
constexpr int64_t kPreallocationSlack = 1024;

// A file that exists but whose header was refused would otherwise read as a
// file without objects: the loader says which file and why.
void ReportRefusedFile(const ObjectFile& file, const CoreString& path)
{
    if (file.GetHeaderRefusal().empty())
        return;
    ErrorString(
        PrintfToString("Failed to read file '%s' because %s.", path.c_str(), file.GetHeaderRefusal().c_str()).c_str());
}

}  // namespace

bool PersistentManager::OpenStream(int32_t fileIndex)
{
    const CoreString pathName = PathForFileIndex(fileIndex);
    if (pathName.empty())
        return false;
    const CoreString resolved = ResolveFilePath(pathName);
    if (!FileExists(resolved))
        return false;

    // A slot stays null when there is no such image beside the file.
    ResourceImage* images[3] = {};
    for (int i = 0; i < 3; ++i) {
        const CoreString imagePath = AppendPathExtension(resolved, kResourceImageExtensions[i]);
        if (FileExists(imagePath))
            images[i] = new ResourceImage(imagePath.c_str(), i == kStreamedImage);
    }
    // Tests the registered name rather than the resolved one: the built-in names are relative, and
    // an absolute path would not match them.
    const uint32_t options = IsBuiltinResourcePath(pathName) ? uint32_t{kBuiltinResourceFile} : 0u;
    auto file = std::make_unique<ObjectFile>();
    if (!file->OpenFile(resolved.c_str(), images, ObjectFile::kFileBlockSize, m_MaxCachedBlocks, options, 0)) {
        ReportRefusedFile(*file, resolved);
        file->Close();
        return false;
    }
    // The entry takes the file only after a successful open, and RegisterExternals must follow at
    // once, since references cannot be translated with empty tables.
    m_Files[fileIndex].file = std::move(file);
    RegisterExternals(fileIndex);
    return true;
}

// Opens the file on first use. A failure is not remembered, so the next call tries again. The
// pointer is good until CloseFile runs for this index, so callers hold the main lock while they
// use it.
ObjectFile* PersistentManager::StreamForFileIndex(int32_t fileIndex)
{
    Guard lock(m_MainLock);
    if (!IsValidFileIndex(fileIndex))
        return nullptr;
    if (m_Files[fileIndex].file == nullptr && !OpenStream(fileIndex))
        return nullptr;
    return m_Files[fileIndex].file.get();
}

void PersistentManager::AddStreamName(const CoreString& name)
{
    Guard lock(m_StreamNameLock);
    m_StreamNames.insert(name);
}

bool PersistentManager::OpenNamedFile(const CoreString& name, const CoreString& filePath)
{
    Guard lock(m_MainLock);
    // Registers the name if it is new, and it stays registered even when the open below fails.
    const int32_t fileIndex = FileIndexForPath(name, true);
    if (fileIndex == -1)
        return false;
    if (ObjectFile* open = m_Files[fileIndex].file.get()) {
        // Keep the file that is open: its objects may already be loaded from it.
        ErrorString("Tryng to load a stream which is already loaded.");
        open->SetPinned(true);
        AddStreamName(name);
        return true;
    }
    if (!FileExists(filePath))
        return false;

    ResourceImage* noImages[3] = {};
    auto file = std::make_unique<ObjectFile>();
    if (!file->OpenFile(filePath.c_str(), noImages, ObjectFile::kFileBlockSize, m_MaxCachedBlocks,
                        kReadFromPersistentManagerFile, 0)) {
        ReportRefusedFile(*file, filePath);
        file->Close();
        return false;
    }
    // Pinning keeps CloseUnusedFiles away. If the file were closed there, the next request would
    // go through OpenStream, which looks for a file by the registered name and knows nothing of
    // filePath.
    file->SetPinned(true);
    m_Files[fileIndex].file = std::move(file);
    RegisterExternals(fileIndex);
    AddStreamName(name);
    return true;
}

bool PersistentManager::OpenFileInMemory(const CoreString& name, uint8_t** blocks, uint32_t startOffset,
                                         size_t length)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = FileIndexForPath(name, true);
    if (fileIndex == -1)
        return false;
    if (m_Files[fileIndex].file != nullptr) {
        ErrorString("Tryng to load a stream which is already loaded.");
        AddStreamName(name);
        return true;
    }
    const uint32_t options =
        kReadFromPersistentManagerFile | (IsBuiltinResourcePath(name) ? uint32_t{kBuiltinResourceFile} : 0u);
    auto file = std::make_unique<ObjectFile>();
    if (!file->OpenMemory(blocks, length, startOffset, options)) {
        file->Close();
        return false;
    }
    // No pin is needed, because CloseUnusedFiles keeps files in memory anyway.
    m_Files[fileIndex].file = std::move(file);
    RegisterExternals(fileIndex);
    AddStreamName(name);
    return true;
}

void PersistentManager::CloseNamedFile(const CoreString& name)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = FileIndexForPath(name, false);
    if (!IsValidFileIndex(fileIndex) || m_Files[fileIndex].file == nullptr)
        return;
    CloseFile(fileIndex);
    // Taken inside the main lock, as in the calls that open a file; taking the two in the reverse
    // order elsewhere could deadlock.
    Guard streamLock(m_StreamNameLock);
    m_StreamNames.erase(name);
}

bool PersistentManager::IsNamedFileLoaded(const CoreString& name)
{
    // The names have a lock of their own, so this query does not wait for a long read that holds
    // the main lock.
    Guard lock(m_StreamNameLock);
    return m_StreamNames.count(name) != 0;
}

bool PersistentManager::IsFileOpen(const char* path)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = FileIndexForPath(path, false);
    return IsValidFileIndex(fileIndex) && m_Files[fileIndex].file != nullptr;
}

ObjectFile* PersistentManager::GetObjectFile(const CoreString& path)
{
    Guard lock(m_MainLock);
    return StreamForFileIndex(FileIndexForPath(path, true));
}

void PersistentManager::CloseUnusedFiles()
{
    Guard lock(m_MainLock);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Files.size(); ++i) {
        const ObjectFile* file = m_Files[i].file.get();
        if (file == nullptr)
            continue;
        // What remains are files that OpenStream can open again from their path. Closing them
        // loses no identifiers, as the remapper is not touched.
        if (file->IsMemory() || file->IsPinned()) {
            ++kept;
            continue;
        }
        CloseFile(static_cast<int32_t>(i));
        ++closed;
    }
    ConsolePrint("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                 closed, kept, 0);
}

// Returns -1 both for a path without an index and for a file that cannot be opened: a null path
// yields index -1, which StreamForFileIndex refuses. Callers already hold the main lock, so the
// file cannot be closed before they use the index.
int32_t PersistentManager::OpenFileIndexForPath(const char* path)
{
    const int32_t fileIndex = FileIndexForPath(path, true);
    return StreamForFileIndex(fileIndex) == nullptr ? -1 : fileIndex;
}

void PersistentManager::CollectLoadableLocalIDs(const char* path, LabeledArray<int32_t>& out)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = OpenFileIndexForPath(path);
    if (fileIndex != -1)
        m_Files[fileIndex].file->CollectLoadableLocalIDs(out);
}

// ---- Identifiers ----

InstanceID PersistentManager::InstanceIDForPathAndLocalID(const char* path, int32_t localID)
{
    Guard lock(m_MainLock);
    // Neither opens the file nor checks that it holds localID, so an id can be given out for an
    // object that later turns out to be unreadable.
    return m_Remapper->GetOrCreate(FileIndexForPath(path, true), localID);
}

ClassID PersistentManager::ClassIDAtPath(const char* path, int32_t localID)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = OpenFileIndexForPath(path);
    if (fileIndex == -1 || !m_Files[fileIndex].file->IsObjectAvailable(localID))
        return kNoClassID;
    return m_Files[fileIndex].file->ClassIDOf(localID);
}

bool PersistentManager::ForgetFile(const CoreString& path)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = FileIndexForPath(path, false);
    if (fileIndex == -1)
        return false;
    // Forgets the identifiers alone: the file stays open if it was, and its index remains. The
    // list is filled by the remapper and then dropped.
    LabeledArray<InstanceID> forgotten{LabelAllocator<InstanceID>(MemoryLabel::Serialization)};
    m_Remapper->RemoveFile(fileIndex, forgotten);
    return true;
}

void PersistentManager::CollectLoadedInstanceIDs(const CoreString& path, std::set<InstanceID>& out)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = FileIndexForPath(path, false);
    if (fileIndex != -1)
        m_Remapper->CollectLoadedIDs(fileIndex, out);
}

bool PersistentManager::IsClassProducible(ClassID classID) const
{
    const ClassRecord* record = Object::FindClassRecord(classID);
    return record != nullptr && record->factory != nullptr && !record->isAbstract;
}

bool PersistentManager::IsObjectAvailable(InstanceID id)
{
    Guard lock(m_MainLock);
    // An id that is on its way in counts as available without a look at its file. For others the
    // query may open the file.
    if (IsBeingLoaded(id))
        return true;
    FileLocalID where;
    if (!m_Remapper->Lookup(id, where))
        return false;
    const ObjectFile* file = StreamForFileIndex(where.serializedFileIndex);
    return file != nullptr && file->IsObjectAvailable(where.localIdentifierInFile) &&
           IsClassProducible(file->ClassIDOf(where.localIdentifierInFile));
}

void PersistentManager::ReserveLowInstanceIDs()
{
    {
        Guard lock(m_MainLock);
        // Raises the counter and does not lower it, so a late call cannot bring ids back that were
        // already given out.
        if (m_Remapper->GetLastID() < kLowestFileInstanceID)
            m_Remapper->SetLastID(kLowestFileInstanceID);
    }
    Object::ReserveInstanceIDRange();
}

InstanceID PersistentManager::LocalRefToInstanceID(SerializedObjectReference reference)
{
    Guard lock(m_MainLock);
    // Path id 0 is the null reference, and without an active file there is nothing to resolve
    // against.
    if (reference.pathID == 0 || m_ActiveFiles.empty())
        return 0;
    // With file 4 on top and its table mapping 1 to 7, reference {1, 25} means local id 25 in file
    // 7, and {0, 25} means local id 25 in file 4. A file id missing from the table gives 0.
    const int32_t top = m_ActiveFiles.back();
    int32_t fileIndex = top;
    if (reference.fileID != 0 && (!IsValidFileIndex(top) || !TableFind(m_LocalToGlobal[top], reference.fileID, fileIndex)))
        return 0;
    return m_Remapper->GetOrCreate(fileIndex, reference.pathID);
}

int32_t PersistentManager::AddExternalToActiveFile(int32_t topIndex, int32_t fileIndex)
{
    int32_t fileID = 1;
    if (ObjectFile* top = m_Files[topIndex].file.get()) {
        ExternalReference external;
        external.pathName = PathForFileIndex(fileIndex);
        top->AddExternal(external);
        // File ids count from 1, so the count after adding is the id of the new external.
        fileID = static_cast<int32_t>(top->GetExternalCount());
    } else if (!m_LocalToGlobal[topIndex].empty()) {
        // A file being written is not open: its file ids continue from its table.
        fileID = std::max(1, m_LocalToGlobal[topIndex].back().first + 1);
    }
    TableSet(m_LocalToGlobal[topIndex], fileID, fileIndex);
    TableSet(m_GlobalToLocal[topIndex], fileIndex, fileID);
    return fileID;
}

// Inverse of LocalRefToInstanceID, but with a side effect: the first reference to a file that the
// active one does not know yet adds it as an external. An id the remapper does not know becomes an
// empty reference.
SerializedObjectReference PersistentManager::InstanceIDToLocalRef(InstanceID id)
{
    Guard lock(m_MainLock);
    FileLocalID where;
    if (id == 0 || m_ActiveFiles.empty() || !IsValidFileIndex(m_ActiveFiles.back()) || !m_Remapper->Lookup(id, where))
        return {};
    const int32_t top = m_ActiveFiles.back();
    int32_t fileID = 0;
    if (where.serializedFileIndex != top && !TableFind(m_GlobalToLocal[top], where.serializedFileIndex, fileID))
        fileID = AddExternalToActiveFile(top, where.serializedFileIndex);
    return {fileID, where.localIdentifierInFile};
}

void PersistentManager::PushActiveFile(int32_t fileIndex)
{
    Guard lock(m_MainLock);
    // A stack rather than a single value, so that a read nested in another gives the outer file
    // back when it pops.
    m_ActiveFiles.push_back(fileIndex);
}

void PersistentManager::PopActiveFile()
{
    Guard lock(m_MainLock);
    if (!m_ActiveFiles.empty())
        m_ActiveFiles.pop_back();
}

// ---- Objects (main thread) ----

Object* PersistentManager::ReadObject(InstanceID id)
{
    Guard lock(m_MainLock);
    // Looks in the records, then among the registered objects, then on disk. The inner scope gives
    // up the integration lock before TakeIntegratedObject: the lock is recursive, so holding it
    // here would keep it held while the object awakes.
    bool hasRecord;
    {
        Guard integration(m_IntegrationLock);
        hasRecord = m_RecordByID.count(id) != 0;
    }
    // A record that is not complete yet must not be read a second time here.
    if (hasRecord)
        return TakeIntegratedObject(id);
    if (Object* loaded = Object::FindInstanceIDLocked(id))
        return loaded;

    FileLocalID where;
    if (!m_Remapper->Lookup(id, where))
        return nullptr;
    ObjectFile* file = StreamForFileIndex(where.serializedFileIndex);
    if (file == nullptr)
        return nullptr;
    Object* object = nullptr;
    // References met during the read are relative to this file, so it must be on top until the
    // read returns.
    PushActiveFile(where.serializedFileIndex);
    file->ReadObject(where.localIdentifierInFile, id, ObjectCreationMode::Register, true, object);
    PopActiveFile();
    if (object != nullptr)
        object->OnAwake(kAwakeFromMainThreadRead);
    return object;
}

bool PersistentManager::ReloadObjectFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    Guard lock(m_MainLock);
    FileLocalID where;
    if (!m_Remapper->Lookup(object->GetInstanceID(), where)) {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    ObjectFile* file = StreamForFileIndex(where.serializedFileIndex);
    if (file == nullptr) {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    PushActiveFile(where.serializedFileIndex);
    // Differs from ReadObject in that the existing object is handed in, under the id it already
    // has, instead of null.
    file->ReadObject(where.localIdentifierInFile, object->GetInstanceID(), ObjectCreationMode::Register, true, object);
    PopActiveFile();
    object->OnAwake(kAwakeFromMainThreadRead);
    return true;
}

void PersistentManager::DetachObject(InstanceID id, int mode)
{
    Object* loaded = Object::FindInstanceIDLocked(id);
    // A loaded object that is not persistent is left alone. An id with no loaded object goes on,
    // so that its mapping is removed too.
    if (loaded != nullptr && !loaded->IsPersistent())
        return;
    Guard lock(m_MainLock);
    FileLocalID where;
    // The lookup has to come before Remove, which drops the mapping. m_Files is read directly, so
    // a file that is not open is not opened just to mark an object.
    if (mode == kDetachMarkDestroyed && m_Remapper->Lookup(id, where) && IsValidFileIndex(where.serializedFileIndex))
        if (ObjectFile* file = m_Files[where.serializedFileIndex].file.get())
            file->MarkObjectDestroyed(where.localIdentifierInFile);
    m_Remapper->Remove(id);
    if (loaded != nullptr)
        Object::SetPersistent(loaded, false);
}

// ---- Loading thread ----

void PersistentManager::MarkRequested(InstanceID id)
{
    // A record disappears when its object is integrated, but the id stays in this set until the
    // batch ends, which stops the batch from reading the object again.
    Guard lock(m_IntegrationLock);
    m_Requested.insert(id);
}

bool PersistentManager::IsRequested(InstanceID id)
{
    Guard lock(m_IntegrationLock);
    return m_Requested.count(id) != 0;
}

void PersistentManager::ClearRequested()
{
    Guard lock(m_IntegrationLock);
    m_Requested.clear();
}

void PersistentManager::CompleteRecord(InstanceID id, Object* object)
{
    Guard lock(m_IntegrationLock);
    // The record may be gone by now, in which case there is nothing to complete.
    const auto found = m_RecordByID.find(id);
    if (found == m_RecordByID.end())
        return;
    found->second->object = object;
    // Set for a null object as well: a failed read must count as finished, or its record would
    // block integration for good.
    found->second->complete = true;
}

Object* PersistentManager::ReadIntoRecord(ObjectFile& file, int32_t localID, InstanceID id, bool persistent)
{
    // The record goes in before the read, still incomplete, so that a request for the same id
    // during the read finds it instead of reading a second time.
    AddIntegrationRecord(id);
    // Taken on: a second mention of the id in this batch is not read again.
    MarkRequested(id);
    Object* object = nullptr;
    // In this mode the object is not registered yet; the main thread does that during integration.
    file.ReadObject(localID, id, ObjectCreationMode::LoadingThread, persistent, object);
    // Runs before CompleteRecord, since the main thread may integrate the object as soon as the
    // record is complete.
    if (object != nullptr)
        object->OnAwakeThreaded();
    CompleteRecord(id, object);
    return object;
}

Object* PersistentManager::ReadObjectForIntegration(InstanceID id)
{
    Guard lock(m_MainLock);
    {
        Guard integration(m_IntegrationLock);
        // Gives null while the record is incomplete, as for an object whose own read led back
        // here, and also when its read failed.
        if (const auto found = m_RecordByID.find(id); found != m_RecordByID.end())
            return found->second->object;
    }
    // Loaded meanwhile by the main thread: a second object must not be read.
    if (Object* loaded = Object::FindInstanceIDLocked(id))
        return loaded;
    FileLocalID where;
    if (!m_Remapper->Lookup(id, where))
        return nullptr;
    ObjectFile* file = StreamForFileIndex(where.serializedFileIndex);
    if (file == nullptr)
        return nullptr;
    // Ids in the preallocated range belong to the whole-file read in progress, which passes the
    // same false for its own objects.
    const bool persistent = !m_Remapper->IsInPreallocatedRange(id);
    PushActiveFile(where.serializedFileIndex);
    Object* object = ReadIntoRecord(*file, where.localIdentifierInFile, id, persistent);
    PopActiveFile();
    return object;
}

void PersistentManager::ReadObjectsThreaded(const InstanceID* ids, int count, LoadProgress* progress)
{
    if (count <= 0 || ids == nullptr)
        return;
    Guard lock(m_MainLock);
    // DropLoadedIDs overwrites entries with 0, so it works on a copy and the caller's array stays
    // as it was.
    LabeledArray<InstanceID> batch{ids, ids + count, LabelAllocator<InstanceID>(MemoryLabel::Serialization)};
    DropLoadedIDs(batch.data(), count);
    for (const InstanceID id : batch) {
        FileLocalID where;
        ObjectFile* file = nullptr;
        // For ids 5, 5, 9 the first 5 is marked as requested by ReadIntoRecord, so the second one
        // is skipped. Skipped ids still step the progress, which thus advances three times.
        if (id != 0 && !IsRequested(id) && m_Remapper->Lookup(id, where))
            file = StreamForFileIndex(where.serializedFileIndex);
        if (file == nullptr) {
            StepProgress(progress);
            continue;
        }
        // Pushed for each id, because neighbours in the batch can come from different files.
        PushActiveFile(where.serializedFileIndex);
        ReadIntoRecord(*file, where.localIdentifierInFile, id, true);
        StepProgress(progress);
        PopActiveFile();
    }
    // Without this, IsBeingLoaded would go on reporting these ids, and a later batch would skip
    // them.
    ClearRequested();
}

// Returns 1 when the file cannot be opened and 0 otherwise, even if there was nothing to read or
// single objects failed.
int PersistentManager::ReadWholeFileThreaded(const CoreString& path, LabeledArray<int32_t>& localIDs,
                                             InstanceID* instanceIDs, int count, bool preallocate,
                                             LoadProgress* progress)
{
    Guard lock(m_MainLock);
    const int32_t fileIndex = FileIndexForPath(path, true);
    ObjectFile* file = StreamForFileIndex(fileIndex);
    if (file == nullptr)
        return 1;

    LabeledArray<InstanceID> ownIDs{LabelAllocator<InstanceID>(MemoryLabel::Serialization)};
    // A count of -1 asks for the whole file: the local ids are listed into the caller's array,
    // while the instance ids go into a local one and are not handed back.
    if (count == -1) {
        localIDs.clear();
        file->CollectLoadableLocalIDs(localIDs);
        count = static_cast<int>(localIDs.size());
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
        ownIDs.resize(localIDs.size());
        instanceIDs = ownIDs.data();
    }
    // Keeps the loops below inside localIDs when the caller's count is larger.
    count = std::min(count, static_cast<int>(localIDs.size()));
    if (count <= 0 || instanceIDs == nullptr)
        return 0;

    // The range is sized in 64 bits; a file whose ids would not fit, or whose
    // ids are so sparse that the range would use up the id space (a damaged
    // id), is read through the maps instead.
    int32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, localIDs[i]);
    // The range spans two instance ids per local id. With last id 10000 and largest local id 40 it
    // runs from 10002 to 10082.
    const int64_t first = static_cast<int64_t>(m_Remapper->GetLastID()) + 2;
    const int64_t last = first + 2 * static_cast<int64_t>(largest);
    // Ten objects allow a largest local id of 2 * 10 + 1024 = 1044; a file of ten objects with an
    // id of 5000 goes through the maps.
    const bool dense = static_cast<int64_t>(largest) <= 2 * static_cast<int64_t>(count) + kPreallocationSlack;
    const bool preallocated = preallocate && dense && last <= std::numeric_limits<InstanceID>::max();
    if (preallocated) {
        m_Remapper->SetPreallocatedRange(static_cast<InstanceID>(first), static_cast<InstanceID>(last), fileIndex);
        // Moves the counter past the range, so that ids created later do not fall inside it.
        m_Remapper->SetLastID(static_cast<InstanceID>(last));
    }
    for (int i = 0; i < count; ++i)
        instanceIDs[i] = m_Remapper->GetOrCreate(fileIndex, localIDs[i]);
    // Ids from the new range lie above those given out so far, so just the ids from the maps can
    // belong to objects that are already loaded.
    if (!preallocated)
        DropLoadedIDs(instanceIDs, count);

    PushActiveFile(fileIndex);
    for (int i = 0; i < count; ++i) {
        const InstanceID id = instanceIDs[i];
        // DropLoadedIDs leaves 0 for an object that is already there, and the caller sees that 0
        // in its array.
        if (id != 0 && !IsRequested(id))
            ReadIntoRecord(*file, localIDs[i], id, !preallocated);
        StepProgress(progress);
    }
    PopActiveFile();
    ClearRequested();
    // Cleared after the last read, because ReadObjectForIntegration consults the range while the
    // objects are being read.
    if (preallocated)
        m_Remapper->ClearPreallocatedRange();
    return 0;
}

void PersistentManager::AllowIntegrationAndWait()
{
    // The flag and the count are atomic: taking the integration lock here,
    // even briefly, could make the main thread's integration find it held
    // and integrate nothing that frame.
    m_IntegrationAllowed = true;
    // A wake-up or a timeout does not prove that the records are gone, so the condition is tested
    // again after each sleep.
    while (HasObjectsToIntegrate())
        m_IntegrationWait.Sleep(m_IntegrationPollSeconds.load());
    m_IntegrationAllowed = false;
}

void PersistentManager::WakeIntegrationWait()
{
    m_IntegrationWait.Wake();
}

// ---- Integration (main thread) ----

PersistentManager::IntegrationRecord PersistentManager::DetachRecord(RecordList::iterator record)
{
    // Copied first, since the erase below destroys the original. The caller holds the integration
    // lock, under which the map and the list must change together.
    const IntegrationRecord taken = *record;
    m_RecordByID.erase(taken.instanceID);
    m_Records.erase(record);
    RecordsChanged();
    return taken;
}

// Entered with the integration lock held and left with it released, on both paths. A record
// without an object comes from a failed read and is simply dropped.
void PersistentManager::IntegrateRecordAndUnlock(const IntegrationRecord& record)
{
    if (record.object == nullptr) {
        m_IntegrationLock.Unlock();
        return;
    }
    // Registers before the integration lock is released: a thread that finds no record any more,
    // as in ReadObject, is then sure to find the registered object.
    Object::LockRegistry();
    Object::RegisterInstanceID(record.object);
    Object::UnlockRegistry();
    m_IntegrationLock.Unlock();
    // Awake code runs without the integration lock, so the loading thread can add and complete
    // records meanwhile.
    record.object->OnAwake(kAwakeFromIntegration);
}

void PersistentManager::IntegrateLoadedObjects(float budgetSeconds)
{
    if (!m_IntegrationAllowed)
        return;
    // The loading thread holds the lock only to look at the records: the
    // first record waits for it, so that every call integrates at least one
    // complete record; later ones give way to it.
    m_IntegrationLock.Lock();
    const auto start = std::chrono::steady_clock::now();
    while (!m_Records.empty()) {
        // Records are taken strictly from the front, in the order in which they were added; one
        // unfinished record holds back those behind it until a later call.
        const auto first = m_Records.begin();
        if (!first->complete) {
            LogString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        IntegrateRecordAndUnlock(DetachRecord(first));
        // IntegrateRecordAndUnlock gave the lock up, so the loop goes on only if TryLock gets it
        // back. The budget is checked between records, so one slow awake can overrun it.
        if (!m_IntegrationAllowed || SecondsSince(start) > budgetSeconds || !m_IntegrationLock.TryLock())
            return;
    }
    // Both ways out of the loop, an empty list and an unfinished record, arrive here with the lock
    // held.
    m_IntegrationLock.Unlock();
}

// Integrates one record ahead of its turn, for a caller that needs the object now. Null means no
// record, an unfinished one or a failed read.
Object* PersistentManager::TakeIntegratedObject(InstanceID id)
{
    m_IntegrationLock.Lock();
    const auto found = m_RecordByID.find(id);
    if (found == m_RecordByID.end()) {
        m_IntegrationLock.Unlock();
        return nullptr;
    }
    if (!found->second->complete) {
        m_IntegrationLock.Unlock();
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return nullptr;
    }
    // The copy is what allows the object to be returned after the record is erased and the lock
    // released.
    const IntegrationRecord record = DetachRecord(found->second);
    IntegrateRecordAndUnlock(record);
    return record.object;
}

void PersistentManager::MoveIntegrationRecordsToQueue(ActivationQueue& queue)
{
    Guard lock(m_IntegrationLock);
    for (const IntegrationRecord& record : m_Records)
        if (record.object != nullptr)
            queue.Add(record.object);
    m_Records.clear();
    m_RecordByID.clear();
    RecordsChanged();
}

void PersistentManager::IntegrateAllAndAwake()
{
    ActivationQueue queue(MemoryLabel::DynamicArray);
    MoveIntegrationRecordsToQueue(queue);
    // All objects are registered before the first one awakes, so awake code can find the others by
    // id. IntegrateLoadedObjects, in contrast, registers and awakes them one at a time.
    queue.RegisterAll();
    queue.AwakeAllByID(kAwakeFromIntegration);
}

// ---- Integration queries ----

Object* PersistentManager::ObjectBeingIntegrated(InstanceID id)
{
    Guard lock(m_IntegrationLock);
    const auto found = m_RecordByID.find(id);
    // Null has three causes: no record, a record still being read, or a failed read.
    return found == m_RecordByID.end() ? nullptr : found->second->object;
}

bool PersistentManager::IsBeingLoaded(InstanceID id)
{
    Guard lock(m_IntegrationLock);
    return m_RecordByID.count(id) != 0 || m_Requested.count(id) != 0;
}

void PersistentManager::AddIntegrationRecord(InstanceID id)
{
    Guard lock(m_IntegrationLock);
    // An existing record is kept with its state; a second one would leave the map pointing at just
    // one of the two.
    if (m_RecordByID.count(id) != 0)
        return;
    m_Records.push_back(IntegrationRecord{id, nullptr, false});
    // The map holds an iterator into m_Records, so that container must keep iterators valid while
    // other elements come and go.
    m_RecordByID.emplace(id, std::prev(m_Records.end()));
    RecordsChanged();
}

void PersistentManager::DropLoadedIDs(InstanceID* ids, int count)
{
    {
        // Writes 0 instead of removing entries, because callers match the array by position with
        // their local ids: 12, 14, 16 with a record for 14 becomes 12, 0, 16. This lock ends
        // before the registry lock is taken.
        Guard lock(m_IntegrationLock);
        for (int i = 0; i < count; ++i)
            if (ids[i] != 0 && m_RecordByID.count(ids[i]) != 0)
                ids[i] = 0;
    }
    Object::LockRegistry();
    Object::ClearLoadedInstanceIDs(ids, count);
    Object::UnlockRegistry();
}

// ---- Timing ----

namespace {

// Nanoseconds per tick as a fraction, numer / denom.
struct Timebase {
    uint64_t numer;
    uint64_t denom;
};

// The platform's ticks are the monotonic clock's nanoseconds.
Timebase QueryTimebase() { return Timebase{1, 1}; }

}  // namespace

uint64_t PersistentManager::TicksToNanoseconds(uint64_t ticks)
{
    // Initialized once, on the first call, and the language makes that initialization thread-safe.
    static const Timebase timebase = QueryTimebase();
    // Multiplies before dividing to keep the fraction: at 125 / 3, 24 ticks give 3000 / 3 = 1000,
    // whereas dividing first would give 24 * 41 = 984. The product must fit in 64 bits.
    return ticks * timebase.numer / timebase.denom;
}
