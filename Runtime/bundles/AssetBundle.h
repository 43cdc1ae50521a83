#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

class ScriptClass;
class ScriptObject;
class WebFileStream;

// A script whose serialized layout a bundle relies on.
struct AssetBundleScriptInfo {
    CoreString className;
    CoreString nameSpace;
    CoreString assemblyName;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

// An object of the bundle and the range of the preload table loaded with it.
struct AssetInfo {
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// The table of contents of a package of serialized files delivered in a web
// file (ClassID 142): its objects by name, the objects to load together with
// each, the package's main object and what it needs of the running player
// (script and class layouts, the run time). Stored in the package's first
// file at local id 1 or 2 (after a PreloadData), or made empty at run time.
//
// Serialized (class version 3) after the name: "m_PreloadTable",
// "m_Container" (a map of lower-case names to AssetInfo, equal names in the
// order written), "m_MainAsset", "m_ScriptCompatibility",
// "m_ClassCompatibility", "m_RuntimeCompatibility" (0: built for an older
// run time; reset to 0 before it is read).
//
// A bundle from a download holds a reference on its web-file stream, whose
// memory blocks hold its files; one opened from the download cache keeps the
// cache version and its file names instead. Main thread, except that the
// cache path makes an empty bundle on the loading thread.
class AssetBundle : public NamedObject {
public:
    static constexpr int32_t kClassVersion = 3;
    using Container = std::multimap<CoreString, AssetInfo>;
    using ClassCompatibility = std::vector<std::pair<int32_t, uint32_t>>;

    struct CachedFiles {
        int version = 0;
        std::vector<CoreString> names;
    };

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;

    bool SkipInGarbageScan() const override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Scripts, then classes, then the run time: false with the error text of
    // the first kind that failed, which names the bundle by its URL without
    // the user information (worked out only then). A script or class the
    // player does not know is no failure; each hash that differs logs a warning.
    bool CheckCompatibility(const std::string& url, CoreString& error) const;
    // The object stored under the name (ASCII letters lowered) whose script
    // wrapper is of the class or derives from it, or the first component of
    // the class of a game object stored there; its preload range is loaded
    // with it; the script wrapper of what was found. Null when none. Main
    // thread, script thread attached.
    ScriptObject* Load(const CoreString& name, ScriptClass* requested);

    // The container entries stored under exactly this key.
    std::pair<Container::const_iterator, Container::const_iterator> GetContainerRange(const CoreString& key) const;
    // Resolves (loads) each preload-table entry of the range; outside ones are skipped.
    void LoadPreloadRange(const AssetInfo& info) const;

    // Takes one reference on the stream, given back when the bundle goes.
    void SetWebStream(WebFileStream* stream);
    WebFileStream* GetWebStream() const { return m_WebStream; }
    void SetCachedFiles(std::unique_ptr<CachedFiles> files);
    CachedFiles* GetCachedFiles() const { return m_CachedFiles.get(); }
    // The files to unload: the stream's directory while the stream keeps them
    // in memory, else the cached names; empty when neither.
    std::vector<CoreString> GetFileNames() const;

    uint32_t m_RuntimeCompatibility = 1;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    ClassCompatibility m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    WebFileStream* m_WebStream = nullptr;
    std::unique_ptr<CachedFiles> m_CachedFiles;
};

// Register callback: ("AssetBundle", 142, base NamedObject, concrete).
void DeclareAssetBundleClass();

// Whether the names of a package's files make it a bundle: the first begins
// with "BuildPlayer-", "CustomAssetBundle" or "CAB", or the second with
// "BuildPlayer-".
bool IsAssetBundleFileList(const std::vector<std::string>& names);

// The bundle of a finished download (main thread): the one made from it
// before, or its files registered with the persistent manager as memory
// files and the bundle found in the first file (or made empty), checked for
// compatibility. Null, with the error logged, when the names make no bundle,
// a file of the same name is loaded already or a file is refused.
AssetBundle* ExtractAssetBundle(WebFileStream* stream, const std::string& url);
// The bundle object of a registered package, linked to its stream and
// checked; unloaded and null when the check fails.
AssetBundle* CreateAssetBundleForStream(const std::string& url, const std::string& firstFileName,
                                        WebFileStream* stream);
// Unloads the bundle's files (and, with unloadLoadedObjects, every object
// loaded from them), then the bundle.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadLoadedObjects);

// The URL without the user name and password before its host, for messages.
std::string URLForDisplay(const std::string& url);
