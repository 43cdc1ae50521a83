#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"

// The assets one asset needs loaded with it.
struct ResourceManager_Dependency {
    PPtr<Object> m_Object;
    LabeledArray<PPtr<Object>> m_Dependencies{LabelAllocator<PPtr<Object>>(MemoryLabel::Resource)};

    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
};

// The project's resource folders by path (ClassID 147, manager slot 12), read
// from the main data file: a path -> object multimap and, per asset, the
// assets it depends on. Script resource loading finds objects by path here and
// preloads their dependencies. Main thread only.
//
// Serialized after the GlobalGameManager part: "m_Container" (a "map" of
// "pair"s: the path as a string aligned to 4, then a "PPtr<Object>"), then
// "m_DependentAssets" (a vector of ResourceManager_Dependency). Reading keeps
// equal paths in file order and sorts the dependency entries by m_Object.
class ResourceManager : public GlobalGameManager {
public:
    // Byte-wise over the common length, the shorter key first when that part is equal.
    struct PathLess {
        bool operator()(const CoreString& a, const CoreString& b) const;
    };
    using Container = std::multimap<CoreString, PPtr<Object>, PathLess,
                                    LabelAllocator<std::pair<const CoreString, PPtr<Object>>>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;
    using DependencyList = LabeledArray<ResourceManager_Dependency>;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);

    // The unused-asset scan does not follow this manager's references.
    bool SkipInGarbageScan() const override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    // Every m_Container reference, then per dependency entry m_Object and each
    // of its m_Dependencies.
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The entries whose path equals the query after ASCII lower-casing of the
    // query (A-Z only), in key order, equal paths in stored order; empty when
    // there is none. Stored paths are not lower-cased.
    Range FindPath(const CoreString& path) const;
    // Adds an entry under the path in lower case, after the entries of that
    // path (the resource folders the data builder writes).
    void AddResource(const CoreString& path, PPtr<Object> object);
    // Loads every asset the given asset depends on, and theirs in turn, depth
    // first in list order; each asset's list is followed once, so cycles end.
    // An asset without a dependency entry preloads nothing.
    void PreloadDependencies(InstanceID instanceID);

    const Container& GetContainer() const { return m_Container; }
    const DependencyList& GetDependentAssets() const { return m_DependentAssets; }

private:
    // The dependency entry of the id (binary search), or null.
    const ResourceManager_Dependency* FindDependencies(InstanceID instanceID) const;
    void TransferContainerTypeTree(TypeTreeTransfer& transfer);

    Container m_Container;
    DependencyList m_DependentAssets;
};

// The manager in manager slot 12, or null.
ResourceManager* ResourceManagerInstance();

// Register callback: ("ResourceManager", 147, base GlobalGameManager).
void DeclareResourceManagerClass();
