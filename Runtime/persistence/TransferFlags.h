#pragma once

#include <cstdint>

// Bits of the transfer options word passed to every transfer visitor.
enum TransferOptions : uint32_t {
    // The data belongs to a serialized file: references are (file id, path id).
    kSerializedFileData = 0x1,
    // Type trees: nodes flagged kMetaIgnoredInTypeTreeIndex get index -1.
    kIgnoreFlaggedTypeTreeIndices = 0x20,
    // Set on every read from a file opened by the persistent manager.
    kReadFromPersistentManagerFile = 0x100,
    // Data copied between live objects: hierarchy links are left out.
    kSkipHierarchyLinks = 0x4000,
    // The read runs on the loading thread.
    kLoadingThreadRead = 0x800000,
    // The file is one of the built-in resource files.
    kBuiltinResourceFile = 0x1000000,
};

// Meta flags of a field declaration (type-tree nodes, remap visits).
enum TransferMetaFlags : int32_t {
    kNoMetaFlags = 0,
    // Passed through unchanged (the "Array" of a string, "m_FileID", "m_PathID").
    kMetaHideInDisplay = 0x1,
    // The reference is followed when collecting dependencies.
    kMetaStrongReference = 0x40,
    // Index -1 under kIgnoreFlaggedTypeTreeIndices.
    kMetaIgnoredInTypeTreeIndex = 0x1000,
    // The stream is aligned to 4 right after this field.
    kMetaAlignAfter = 0x4000,
    // Some descendant carries kMetaAlignAfter.
    kMetaAnyChildAligns = 0x8000,
    // A small vector value (the Vector3f nodes of mesh boxes and deltas).
    kMetaVectorValue = 0x200000,
};
