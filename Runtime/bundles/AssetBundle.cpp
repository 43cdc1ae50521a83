/*
 * Serializes a bundle's table of contents, finds objects in it by name, and turns a finished
 * download into a live bundle and back. ExtractAssetBundle registers the stream's files with the
 * persistent manager, then CreateAssetBundleForStream finds or makes the bundle object, links it
 * to the stream and runs the compatibility check. A failed check goes through UnloadAssetBundle,
 * the same path that closes a working bundle. The bundle holds a counted reference on the stream,
 * while the stream knows the bundle only by instance id, so neither keeps the other alive in a
 * cycle.
 */
#include "Runtime/bundles/AssetBundle.h"

#include <climits>
#include <mutex>

#include "Runtime/bundles/WebFileBlocks.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/LevelLoading.h"
#include "Runtime/scene/CloneObject.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptComponentSearch.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"

static_assert(WebFileBlocks::kBlockSize == ObjectFile::kMemoryBlockSize,
              "memory files read the body's blocks as they are");

namespace {

constexpr uint32_t kDontSave = 4;
using ContainerPairs = std::vector<std::pair<CoreString, AssetInfo>>;

ContainerPairs ContainerAsPairs(const AssetBundle::Container& container)
{
    return ContainerPairs(container.begin(), container.end());
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // With a start position of 0, rfind can match only at index 0, so the rest of the text is not
    // searched.
    return text.rfind(prefix, 0) == 0;
}

// Works on bytes and ignores the locale: "Tree01" becomes "tree01", while the bytes of non-ASCII
// characters stay as they are. Container keys are stored lower-case, so a lookup must use the same
// rule.
CoreString LowerAscii(const CoreString& name)
{
    CoreString lowered = name;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The bundle at local id 1 or 2 of the first file, when one of them is one.
AssetBundle* FindStoredBundle(PersistentManager& manager, const std::string& firstFile)
{
    for (int32_t localID : {1, 2}) {
        // The class is checked from the file's records before anything is resolved, so a different
        // object at id 1 is passed over without being loaded from here.
        if (manager.ClassIDAtPath(firstFile.c_str(), localID) != ClassIDs::AssetBundle)
            continue;
        // Once an id is recorded as a bundle the search ends with it: if it does not resolve to
        // one, the result is null and the other id is not tried.
        const InstanceID id = manager.InstanceIDForPathAndLocalID(firstFile.c_str(), localID);
        Object* object = PPtr<Object>(id).Resolve();
        if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassIDs::AssetBundle))
            return static_cast<AssetBundle*>(object);
        return nullptr;
    }
    return nullptr;
}

AssetBundle* MakeEmptyBundle()
{
    auto* bundle = static_cast<AssetBundle*>(ProduceObject<AssetBundle>(MemoryLabel::Serialization,
                                                                        ObjectCreationMode::Register));
    // The bundle needs an instance id because CreateAssetBundleForStream stores that id in the
    // stream to find the bundle again.
    Object::AssignNewInstanceID(bundle);
    bundle->Reset();
    bundle->OnAwake(4);
    return bundle;
}

}  // namespace

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    Object::SetHideFlags(kDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

bool AssetBundle::SkipInGarbageScan() const
{
    return true;
}

ClassID AssetBundle::GetClassID() const
{
    return ClassIDs::AssetBundle;
}

// One field list serves both reading and writing, which keeps their order the same.
// TransferTypeTree repeats the names and order by hand, so a change here has to be made there too.
template <class TransferT>
void AssetBundle::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>) {
        // Straight into the map, in the order read: a stored map is sorted, so
        // each pair goes in at the end.
        const uint32_t count = transfer.ReadElementCount(1);
        m_Container.clear();
        for (uint32_t i = 0; i < count; ++i) {
            std::pair<CoreString, AssetInfo> pair;
            transfer.Transfer(pair, "data");
            // The hint at the end also keeps equal names in their stored order, and that order
            // decides which of them Load tries first.
            m_Container.emplace_hint(m_Container.end(), std::move(pair.first), pair.second);
        }
    } else {
        // The map's own elements have const keys, so the pairs are copied into a vector with plain
        // ones before the transfer.
        ContainerPairs pairs = ContainerAsPairs(m_Container);
        transfer.Transfer(pairs, "m_Container");
    }
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

void AssetBundle::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void AssetBundle::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    m_RuntimeCompatibility = 0;
    TransferFields(transfer);
}

void AssetBundle::TransferReferences(ReferenceRemapTransfer& transfer)
{
    NamedObject::TransferReferences(transfer);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    // Entries are taken by reference so that a remapped pointer lands in the map itself. Keys are
    // left alone, which keeps the map's order valid.
    for (auto& entry : m_Container)
        transfer.Transfer(entry.second.asset, "asset");
    transfer.Transfer(m_MainAsset.asset, "asset");
}

void AssetBundle::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kClassVersion);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    // A map: declared as one, stored as an array of pairs.
    transfer.OpenNode("m_Container", "map", &m_Container, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    // A default pair is enough, since only the shape of an element is described and no stored
    // entry is needed.
    std::pair<CoreString, AssetInfo> element;
    transfer.Transfer(element, "data");
    transfer.CloseArrayNode();
    transfer.CloseNode();
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

bool AssetBundle::CheckCompatibility(const std::string& url, CoreString& error) const
{
    error.clear();
    // A flag instead of an early return lets each script that differs log its own warning before
    // the single error text is built. Classes and the run time are not looked at once scripts have
    // failed.
    bool scriptsFailed = false;
    if (ScriptingManager* scripts = FindScriptingManager()) {
        for (const AssetBundleScriptInfo& info : m_ScriptCompatibility) {
            ScriptAsset* script =
                scripts->FindScriptAsset(info.className.c_str(), info.nameSpace.c_str(), info.assemblyName.c_str());
            if (script == nullptr || script->GetPropertiesHash() == info.hash)
                continue;
            const CoreString fullName = info.nameSpace.empty() ? info.className : info.nameSpace + "." + info.className;
            WarningString(PrintfToString("AssetBundle loading failed because the %s script serialization hash does "
                                         "not match. Supported: %08x, loading: %08x\n",
                                         fullName.c_str(), script->GetPropertiesHash(), info.hash)
                              .c_str());
            scriptsFailed = true;
        }
    }
    if (scriptsFailed) {
        error = PrintfToString("The asset bundle '%s' could not be loaded because it references scripts that are not "
                               "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                               URLForDisplay(url).c_str());
        return false;
    }
    bool classesFailed = false;
    const BuildSettings* settings = BuildSettingsIfLoaded();
    for (const auto& [classID, hash] : m_ClassCompatibility) {
        // 0 stands for "nothing to compare with", either because no build settings are loaded or
        // because they give no hash for the class. Such a class passes, whatever hash the bundle
        // carries.
        const uint32_t supported = settings != nullptr ? settings->GetRuntimeClassHash(classID) : 0;
        if (supported == 0 || supported == hash)
            continue;
        const char* className = Object::GetClassNameByID(static_cast<ClassID>(classID));
        WarningString(PrintfToString("AssetBundle loading failed because the %s class serialization hash does not "
                                     "match. Supported: %08x, loading: %08x\n",
                                     className != nullptr ? className : "", supported, hash)
                          .c_str());
        classesFailed = true;
    }
    if (classesFailed) {
        error = PrintfToString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                               "incompatible version. Rebuild the AssetBundle to fix this error.",
                               URLForDisplay(url).c_str());
        return false;
    }
    // Only 0 is refused; the value is not compared with a version of the player, so each nonzero
    // value passes.
    if (m_RuntimeCompatibility == 0) {
        error = PrintfToString("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                               "version of the Orvane runtime. Rebuild the AssetBundle to fix this error.",
                               URLForDisplay(url).c_str());
        return false;
    }
    return true;
}

std::pair<AssetBundle::Container::const_iterator, AssetBundle::Container::const_iterator>
AssetBundle::GetContainerRange(const CoreString& key) const
{
    // For a key that is not stored both iterators are equal, so a caller's loop simply does not
    // run.
    return m_Container.equal_range(key);
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info) const
{
    for (int32_t i = 0; i < info.preloadSize; ++i) {
        // Added in 64 bits so that an index near INT32_MAX cannot overflow. With preloadIndex -1
        // and preloadSize 3 the indices are -1, 0 and 1: the first is skipped and the other two
        // are resolved if the table has them. A negative size loads nothing.
        const int64_t index = int64_t(info.preloadIndex) + i;
        if (index >= 0 && index < int64_t(m_PreloadTable.size()))
            m_PreloadTable[size_t(index)].Resolve();
    }
}

ScriptObject* AssetBundle::Load(const CoreString& name, ScriptClass* requested)
{
    if (requested == nullptr)
        return nullptr;
    const auto range = GetContainerRange(LowerAscii(name));
    // Several objects may share one name, so the search goes on past those that do not resolve or
    // have the wrong class until one suits the request.
    for (auto entry = range.first; entry != range.second; ++entry) {
        Object* asset = entry->second.asset.Resolve();
        if (asset == nullptr)
            continue;
        ScriptObject* wrapper = ObjectToScriptWrapper(asset);
        if (wrapper != nullptr && (ScriptApi::ObjectClass(wrapper) == requested ||
                                   ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(wrapper), requested))) {
            // The range is loaded only after the entry has matched, so entries of another class
            // under the same name do not pull in their dependencies.
            LoadPreloadRange(entry->second);
            return wrapper;
        }
        // Reached when the stored object itself is not of the class. A request for a component
        // type is then met by a component on the stored game object, with the preload range of
        // that game object's entry.
        if (GameObject* gameObject = DynamicCastToGameObject(asset)) {
            if (ScriptObject* component = GetComponentOfClass(*gameObject, requested)) {
                LoadPreloadRange(entry->second);
                return component;
            }
        }
    }
    return nullptr;
}

void AssetBundle::SetWebStream(WebFileStream* stream)
{
    // The new reference is taken before the old one is given back. If the same stream is set again
    // and the bundle holds its last reference, the other order would free it before it is stored.
    if (stream != nullptr)
        stream->AddReference();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCachedFiles(std::unique_ptr<CachedFiles> files)
{
    m_CachedFiles = std::move(files);
}

std::vector<CoreString> AssetBundle::GetFileNames() const
{
    std::vector<CoreString> names;
    FileStream* body = m_WebStream != nullptr ? m_WebStream->GetBodyStream() : nullptr;
    if (body != nullptr &&
        (body->GetKind() == FileStream::kCompressedMemory || body->GetKind() == FileStream::kStoredMemory)) {
        // The names are copied out while the body's lock is held, so the caller can use them
        // without the lock.
        std::lock_guard<RecursiveMutex> lock(body->GetLock());
        for (const FileStream::DirectoryEntry& entry : body->GetDirectory())
            names.emplace_back(entry.name.c_str());
        return names;
    }
    // Also reached when there is a stream but its body is missing or not held in memory.
    if (m_CachedFiles != nullptr)
        names = m_CachedFiles->names;
    return names;
}

void DeclareAssetBundleClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::AssetBundle, ClassIDs::NamedObject, "AssetBundle", sizeof(AssetBundle),
                           &ProduceObject<AssetBundle>, false);
}

namespace {

// The file-name rule over the first two names (second null when there is none).
bool IsAssetBundleFileNames(const std::string& first, const std::string* second)
{
    // Only the second name is allowed to qualify in place of the first, and only by
    // "BuildPlayer-": the pair "level0", "BuildPlayer-level0" is accepted, while "level0", "CAB-1"
    // is not.
    return StartsWith(first, "BuildPlayer-") || (second != nullptr && StartsWith(*second, "BuildPlayer-")) ||
           StartsWith(first, "CustomAssetBundle") || StartsWith(first, "CAB");
}

void LogRefusedDownload(const char* format, const std::string& url)
{
    ErrorString(PrintfToString(format, URLForDisplay(url).c_str()).c_str());
}

}  // namespace

bool IsAssetBundleFileList(const std::vector<std::string>& names)
{
    return !names.empty() && IsAssetBundleFileNames(names[0], names.size() >= 2 ? &names[1] : nullptr);
}

AssetBundle* ExtractAssetBundle(WebFileStream* stream, const std::string& url)
{
    FileStream* body = stream != nullptr ? stream->GetBodyStream() : nullptr;
    if (body == nullptr)
        return nullptr;
    std::vector<FileStream::DirectoryEntry> entries;
    {
        std::lock_guard<RecursiveMutex> lock(body->GetLock());
        // A copy, so that the body's lock is not held while the persistent manager is locked
        // below.
        entries = body->GetDirectory();
    }
    // A second call for the same stream returns the bundle already made. If that id no longer
    // resolves to a bundle, the files go through the full path again.
    if (!entries.empty() && stream->GetAssetBundleID() != 0) {
        Object* made = PPtr<Object>(stream->GetAssetBundleID()).Resolve();
        if (made != nullptr && Object::IsDerivedFrom(made->GetClassID(), ClassIDs::AssetBundle))
            return static_cast<AssetBundle*>(made);
    }
    if (entries.empty() || !IsAssetBundleFileNames(entries[0].name, entries.size() >= 2 ? &entries[1].name : nullptr)) {
        ErrorString("The orvane3d file is not a valid asset bundle.");
        return nullptr;
    }
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr)
        return nullptr;
    {
        // Held over both loops so that no other user of the manager's lock can load a file of the
        // same name between the check and the opening. All names are checked before the first file
        // is opened, so a clash refuses the package with none of its files registered.
        const PersistentManagerLock lock(*manager);
        for (const FileStream::DirectoryEntry& entry : entries) {
            if (manager->IsNamedFileLoaded(entry.name.c_str())) {
                LogRefusedDownload("The asset bundle '%s' can't be loaded because another asset bundle with the same "
                                   "files are already loaded",
                                   url);
                return nullptr;
            }
        }
        for (const FileStream::DirectoryEntry& entry : entries) {
            // Tested before the casts below, which would cut larger values: a start of 4294967296
            // would become 0 as a uint32_t and point at the wrong data.
            const bool placeable = entry.blocks != nullptr && entry.start <= UINT32_MAX && entry.end <= SIZE_MAX;
            if (!placeable ||
                !manager->OpenFileInMemory(entry.name.c_str(), const_cast<uint8_t**>(entry.blocks->PointerTable()),
                                           static_cast<uint32_t>(entry.start), static_cast<size_t>(entry.end))) {
                LogRefusedDownload("The asset bundle '%s' can't be loaded because it was not built with the right "
                                   "version or build target.",
                                   url);
                return nullptr;
            }
        }
    }
    return CreateAssetBundleForStream(url, entries[0].name, stream);
}

AssetBundle* CreateAssetBundleForStream(const std::string& url, const std::string& firstFileName,
                                        WebFileStream* stream)
{
    PersistentManager* manager = PersistentManagerInstance();
    AssetBundle* bundle = manager != nullptr ? FindStoredBundle(*manager, firstFileName) : nullptr;
    if (bundle == nullptr) {
        bundle = MakeEmptyBundle();
        // 0 makes CheckCompatibility fail, so a package without a stored bundle ends in the unload
        // below and a null result.
        bundle->m_RuntimeCompatibility = 0;
    }
    // Linked before the check because a failure unloads the bundle, and UnloadAssetBundle gets the
    // file names and the blocks' owner from this stream.
    bundle->SetWebStream(stream);
    if (stream != nullptr)
        stream->SetAssetBundleID(bundle->GetInstanceID());
    CoreString error;
    if (!bundle->CheckCompatibility(url, error)) {
        ErrorString(error.c_str());
        UnloadAssetBundle(bundle, true);
        return nullptr;
    }
    return bundle;
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadLoadedObjects)
{
    if (bundle == nullptr)
        return;
    // Collected first, while the bundle and its stream can still be asked for them.
    std::vector<CoreString> names = bundle->GetFileNames();
    // The memory files read the stream's blocks until they are closed, after
    // the bundle (and its reference) is gone.
    WebFileStream* stream = bundle->GetWebStream();
    if (stream != nullptr) {
        stream->AddReference();
        // The id is cleared only if it is this bundle's, so a stream that already refers to
        // another bundle keeps that link. Once cleared, ExtractAssetBundle no longer takes the
        // shortcut to this bundle.
        if (stream->GetAssetBundleID() == bundle->GetInstanceID())
            stream->SetAssetBundleID(0);
    }
    AssetBundleFiles files;
    files.bundle = bundle;
    files.ownFiles = names.empty() ? nullptr : &names;
    UnloadAssetBundleFiles(files, unloadLoadedObjects);
    // Tests the pointer in the record and not the parameter, so a bundle that the file unload has
    // cleared from the record is not destroyed here again.
    if (files.bundle != nullptr)
        DestroyObjectAndFree(files.bundle);
    if (stream != nullptr)
        stream->Release();
}

std::string URLForDisplay(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    // The last '@' up to the host's end is taken, so one inside the password is removed with it,
    // and one in the path is ignored. For "me:pw@host/a@b", hostStart is 0, hostEnd is 10 and the
    // '@' is found at 5, which leaves "host/a@b".
    const size_t at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart)
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}
