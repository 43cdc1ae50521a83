#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/WakeableSleep.h"
#include "Runtime/core/utility/CoreString.h"

class ActivationQueue;
class InstanceIDRemapper;
class Object;
class ObjectFile;
struct LoadProgress;

// A reference as a serialized file stores it: file id (0 = the same file, i + 1 =
// the file's i-th external reference) and path id (the object's local id there).
struct SerializedObjectReference {
    int32_t fileID = 0;
    int32_t pathID = 0;
};

// Owner of every serialized file of the process and of the correspondence
// between stored objects and instance ids.
//
// Files are known by path name and numbered in order of first mention (the
// file index); the path table itself is the derived class's. A stored object
// is (file index, local id) and gets a positive even instance id on first
// mention, kept for the life of the process. Files open lazily when an object
// of theirs is read and stay open until CloseUnusedFiles, CloseNamedFile or
// destruction.
//
// Threads: the main lock (recursive) guards the file table, the path names,
// the remapper and the active-file stack and is held for a whole object read,
// so reads of the main thread and of the loading thread never interleave. The
// integration lock guards the hand-over of loading-thread reads; the
// stream-name lock the set of named streams. Lock order: main lock, then
// integration lock, then the object registry lock; the stream-name lock alone
// or last.
//
// Loading-thread reads create objects unregistered and park them in
// integration records; the main thread integrates them (registers them and
// awakens them with mode 3) within a time budget while the loading thread
// allows it (AllowIntegrationAndWait), or moves them into an ActivationQueue.
//
// The object registry reaches the process-wide instance through
// PersistentManagerInstance(). The operations the registry and the visitors
// call are virtual so that a test can stand in for the files.
class PersistentManager {
public:
    // The block cache depth of every open file.
    static constexpr int kMaxCachedBlocksPerFile = 2;

    PersistentManager();
    // Closes every open file; objects still waiting in integration records are
    // deleted.
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // ---- Path table (the caller holds the main lock) ----

    // The index of the path (ASCII case ignored); when absent -1, or with create
    // a new index whose file entry is unopened and whose file tables are empty.
    virtual int32_t FileIndexForPath(const char* path, bool create) = 0;
    virtual int32_t FileIndexForPath(const CoreString& path, bool create) = 0;
    // The path as spelled when it was first registered; "" for unknown indices.
    virtual CoreString PathForFileIndex(int32_t fileIndex) const = 0;

    // ---- Locks ----

    // The main lock, for callers that make several calls in a row.
    virtual void Lock();
    virtual void Unlock();

    // ---- Path names ----

    // Maps a path name (ASCII case ignored) to the file that is read for it; an
    // empty replacement removes the mapping.
    void RemapPathName(const CoreString& pathName, const CoreString& replacement);
    // The mapped file when the name is remapped; else the name itself when it
    // is absolute; else the name inside the data folder.
    CoreString ResolveFilePath(const CoreString& pathName) const;
    // Whether the name is one of the built-in resource files (ASCII case ignored).
    static bool IsBuiltinResourcePath(const CoreString& pathName);

    // ---- Files ----

    // The open file of the index, opening it on first use with its resource
    // images beside it; null when the index has no path, no file exists there
    // or the file is refused (the next call tries again).
    ObjectFile* StreamForFileIndex(int32_t fileIndex);
    // Opens the file at filePath as the stream called name, kept open by
    // CloseUnusedFiles. A name whose file is already open keeps that file (a
    // message says so) and answers true. False when the name cannot be
    // registered, nothing is at filePath or the file is refused.
    bool OpenNamedFile(const CoreString& name, const CoreString& filePath);
    // Opens a serialized file held in memory blocks (not owned; they must
    // outlive the file) as the stream called name, like OpenNamedFile.
    bool OpenFileInMemory(const CoreString& name, uint8_t** blocks, uint32_t startOffset, size_t length);
    // Closes the named file and empties its file tables; the instance ids of its
    // objects stay assigned.
    void CloseNamedFile(const CoreString& name);
    // Whether name was opened as a named stream and not closed (exact spelling).
    bool IsNamedFileLoaded(const CoreString& name);
    // Whether the path is known and its file is open.
    virtual bool IsFileOpen(const char* path);
    // The open file of the path (registered when new, opened on demand), or null.
    ObjectFile* GetObjectFile(const CoreString& path);
    // Closes every open file that is neither in memory nor a named stream and
    // prints how many were closed and kept.
    void CloseUnusedFiles();
    // Appends the loadable local ids of the path's file in table order (opened
    // on demand); nothing when it cannot be opened.
    virtual void CollectLoadableLocalIDs(const char* path, LabeledArray<int32_t>& out);

    // ---- Identifiers ----

    // The instance id of (path, local id), registering both when new.
    virtual InstanceID InstanceIDForPathAndLocalID(const char* path, int32_t localID);
    // The class id of an available object of the path's file; -1 otherwise.
    virtual ClassID ClassIDAtPath(const char* path, int32_t localID);
    // Forgets the instance ids of every object of the path's file; false when
    // the path is unknown.
    bool ForgetFile(const CoreString& path);
    // Adds the ids of the path's objects that are currently loaded.
    void CollectLoadedInstanceIDs(const CoreString& path, std::set<InstanceID>& out);
    // True while the id is being loaded or waits for integration, or when it
    // names an available object of an open file whose class can be produced.
    virtual bool IsObjectAvailable(InstanceID id);
    // Moves the file-object counter to at least 10000 and the run-time counter
    // to -10000 or below.
    virtual void ReserveLowInstanceIDs();
    // The instance id of a reference read from the file on top of the
    // active-file stack; 0 for null references and unknown file ids.
    virtual InstanceID LocalRefToInstanceID(SerializedObjectReference reference);
    // The reference to write into the file on top of the active-file stack;
    // (0, 0) for 0 and unknown ids. Another file's object adds that file to the
    // top file's external references when it is not there yet.
    virtual SerializedObjectReference InstanceIDToLocalRef(InstanceID id);
    // The file whose references are being converted (the caller holds the main lock).
    void PushActiveFile(int32_t fileIndex);
    void PopActiveFile();

    // ---- Objects (main thread) ----

    // The object of the id: a complete loading-thread read is integrated now;
    // otherwise read from its file (opened on demand), registered and awakened
    // with mode 1. Null for unknown ids and files that cannot be read.
    virtual Object* ReadObject(InstanceID id);
    // Reads the object's data again from its file into it and awakens it with
    // mode 1; false (with a message) when it is not stored or not readable.
    bool ReloadObjectFromDisk(Object* object);
    // Detaches the id from its file (mode 1 also marks it destroyed there); a
    // loaded object whose persistent bit is clear is left alone.
    virtual void DetachObject(InstanceID id, int mode);

    // ---- Loading thread ----

    // Reads the object unregistered into an integration record and runs its
    // threaded awake; an id that already has a record gives the record's object
    // (null while still being read), a loaded id its object.
    virtual Object* ReadObjectForIntegration(InstanceID id);
    // Reads a batch of ids into integration records. Ids that are 0, loaded,
    // already taken on or not stored are skipped; each id is one progress step.
    void ReadObjectsThreaded(const InstanceID* ids, int count, LoadProgress* progress);
    // Reads the given local ids of a whole file into integration records and
    // writes their instance ids to instanceIDs. count -1 reads every loadable
    // object: localIDs receives their local ids, their number is added to the
    // progress total and instanceIDs may be null. With preallocate the file
    // borrows a contiguous id range for the read (its objects are not
    // persistent). Returns 1 when the file cannot be opened, else 0.
    int ReadWholeFileThreaded(const CoreString& path, LabeledArray<int32_t>& localIDs, InstanceID* instanceIDs,
                              int count, bool preallocate, LoadProgress* progress);
    // Allows integration and waits (looking every 0.1 s) until every record has
    // been integrated or moved away; then disallows it again. The wait never
    // takes the integration lock, so while integration is allowed the main
    // thread's integration always gets it.
    void AllowIntegrationAndWait();
    // Has the wait of AllowIntegrationAndWait look again now instead of at
    // the end of its period (the next one, when it is not waiting): used when
    // the loading thread is asked to stop. Any thread.
    void WakeIntegrationWait();
    // The period of AllowIntegrationAndWait's looks; 0.1 s unless changed.
    void SetIntegrationPollSeconds(double seconds) { m_IntegrationPollSeconds = seconds; }

    // ---- Integration (main thread) ----

    // Integrates complete records in creation order while integration is
    // allowed, until the budget has elapsed (at least one record per call).
    // Waits for the integration lock only before the first record (the loading
    // thread holds it briefly), never after; stops at an incomplete record.
    void IntegrateLoadedObjects(float budgetSeconds);
    // Integrates the id's record now when it is complete; null when it has
    // none, or (with a message) when it is not complete.
    Object* TakeIntegratedObject(InstanceID id);
    // Adds the object of every record to the queue and discards all records.
    void MoveIntegrationRecordsToQueue(ActivationQueue& queue);
    // Registers every waiting object and awakens them with mode 3 in the
    // activation queue's order.
    void IntegrateAllAndAwake();

    // ---- Integration queries ----

    // The record's object (null while being read or without a record).
    Object* ObjectBeingIntegrated(InstanceID id);
    // A record exists or a loading-thread read has taken the id on.
    bool IsBeingLoaded(InstanceID id);
    // Reads a count kept beside the records: takes no lock.
    bool HasObjectsToIntegrate() const { return m_RecordCount.load() != 0; }
    bool IsIntegrationAllowed() const { return m_IntegrationAllowed.load(); }

    // Appends an empty record for the id (none when it already has one).
    void AddIntegrationRecord(InstanceID id);
    // Sets to 0 every id that has a record or is already in the instance-id map.
    void DropLoadedIDs(InstanceID* ids, int count);

    // Platform timebase ticks to nanoseconds.
    static uint64_t TicksToNanoseconds(uint64_t ticks);

protected:
    // Grows the file table by one unopened entry with empty file tables; the
    // path table calls it for each new index.
    void AddFileEntry();
    RecursiveMutex& GetMainLock() const { return m_MainLock; }

private:
    struct FileEntry {
        std::unique_ptr<ObjectFile> file;
        int32_t highestLocalID = 0;
    };
    // Sorted (key, value) pairs: file id -> file index, or file index -> file id.
    using FileTable = LabeledArray<std::pair<int32_t, int32_t>>;
    struct CaseInsensitiveLess {
        bool operator()(const CoreString& a, const CoreString& b) const;
    };
    struct IntegrationRecord {
        InstanceID instanceID = 0;
        Object* object = nullptr;
        bool complete = false;
    };
    using RecordList = std::list<IntegrationRecord, LabelAllocator<IntegrationRecord>>;

    bool IsValidFileIndex(int32_t fileIndex) const;
    bool OpenStream(int32_t fileIndex);
    void RegisterExternals(int32_t fileIndex);
    void CloseFile(int32_t fileIndex);
    // Records name in the set of named streams (stream-name lock).
    void AddStreamName(const CoreString& name);
    // The file index of the path, or -1 when the path is unknown or its file
    // cannot be opened.
    int32_t OpenFileIndexForPath(const char* path);
    static bool TableFind(const FileTable& table, int32_t key, int32_t& value);
    static void TableSet(FileTable& table, int32_t key, int32_t value);
    int32_t AddExternalToActiveFile(int32_t topIndex, int32_t fileIndex);
    bool IsClassProducible(ClassID classID) const;

    // Reads one local id of the open file into a new integration record, runs
    // the threaded awake and completes the record. The caller has pushed the
    // file and holds the main lock.
    Object* ReadIntoRecord(ObjectFile& file, int32_t localID, InstanceID id, bool persistent);
    void CompleteRecord(InstanceID id, Object* object);
    void MarkRequested(InstanceID id);
    bool IsRequested(InstanceID id);
    void ClearRequested();
    // Takes the record out of the list and the map (integration lock held).
    IntegrationRecord DetachRecord(RecordList::iterator record);
    // Publishes the number of records after a change (integration lock held).
    void RecordsChanged() { m_RecordCount.store(m_Records.size()); }
    // Registers the record's object, releases the integration lock, then
    // awakens the object with mode 3.
    void IntegrateRecordAndUnlock(const IntegrationRecord& record);

    LabeledArray<FileEntry> m_Files;
    std::vector<FileTable, LabelAllocator<FileTable>> m_LocalToGlobal;
    std::vector<FileTable, LabelAllocator<FileTable>> m_GlobalToLocal;
    std::unique_ptr<InstanceIDRemapper> m_Remapper;
    std::map<CoreString, CoreString, CaseInsensitiveLess> m_PathRemap;
    int m_MaxCachedBlocks = kMaxCachedBlocksPerFile;
    std::deque<int32_t> m_ActiveFiles;
    std::set<CoreString> m_StreamNames;

    mutable RecursiveMutex m_MainLock;
    RecursiveMutex m_IntegrationLock;
    RecursiveMutex m_StreamNameLock;

    std::atomic<bool> m_IntegrationAllowed{false};
    RecordList m_Records;
    // m_Records.size(), for looks that take no lock.
    std::atomic<size_t> m_RecordCount{0};
    std::atomic<double> m_IntegrationPollSeconds{0.1};
    WakeableSleep m_IntegrationWait;
    std::unordered_map<InstanceID, RecordList::iterator> m_RecordByID;
    std::set<InstanceID> m_Requested;
};

// The process-wide persistent manager, null when none is installed.
// Holds the manager's main lock for the duration of a scope.
class PersistentManagerLock {
public:
    explicit PersistentManagerLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~PersistentManagerLock() { m_Manager.Unlock(); }
    PersistentManagerLock(const PersistentManagerLock&) = delete;
    PersistentManagerLock& operator=(const PersistentManagerLock&) = delete;

private:
    PersistentManager& m_Manager;
};

PersistentManager* PersistentManagerInstance();
// Installs the process-wide persistent manager (null removes it); the caller
// keeps ownership.
void SetPersistentManagerInstance(PersistentManager* manager);
