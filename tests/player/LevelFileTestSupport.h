#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/persistence/ObjectFile.h"

// The objects of a serialized file as the data builder writes it, found by
// their structure rather than by byte offsets: the object table as the
// engine's reader reads it, and the leading fields of game objects (the
// component list as (class id, file id, local id) entries, the layer, the
// name) and of components (the game object as file id, local id). A damage
// written at a word found here stays the same damage when the builder's
// objects move.
class LevelFileObjects {
public:
    static constexpr size_t kNotFound = ~size_t{0};

    // Reads the table of the file at path, whose bytes are given; Valid() is
    // false when the reader refuses the file.
    LevelFileObjects(const std::string& path, std::vector<uint8_t> bytes);

    bool Valid() const { return !m_Table.empty(); }
    // Local ids of the file's game objects, in table order.
    std::vector<int32_t> GameObjects() const;
    // The local id of the first game object with that name; 0 when none.
    int32_t GameObjectNamed(const std::string& name) const;
    // How many components the game object lists; 0 when it is not one.
    uint32_t ComponentCount(int32_t gameObject) const;
    // The offset of the word that holds the local id of the game object
    // named by the transform the game object lists first; kNotFound when it
    // lists none, or that transform does not name it back.
    size_t TransformOwnerWord(int32_t gameObject) const;

private:
    const ObjectFileEntry* Entry(int32_t localID) const;
    // The word at the offset; 0 past the end.
    uint32_t WordAt(size_t at) const;
    std::string NameOf(const ObjectFileEntry& gameObject) const;

    std::vector<ObjectFileEntry> m_Table;
    std::vector<uint8_t> m_Bytes;
};

inline LevelFileObjects::LevelFileObjects(const std::string& path, std::vector<uint8_t> bytes)
    : m_Bytes(std::move(bytes))
{
    ObjectFile file;
    ResourceImage* const noImages[3] = {nullptr, nullptr, nullptr};
    if (file.OpenFile(path.c_str(), noImages, ObjectFile::kFileBlockSize, ObjectFile::kMaxCachedFileBlocks, 0, 0))
        m_Table.assign(file.GetObjectTable().begin(), file.GetObjectTable().end());
}

inline std::vector<int32_t> LevelFileObjects::GameObjects() const
{
    std::vector<int32_t> ids;
    for (const ObjectFileEntry& entry : m_Table)
        if (entry.classID == ClassIDs::GameObject)
            ids.push_back(entry.localID);
    return ids;
}

inline int32_t LevelFileObjects::GameObjectNamed(const std::string& name) const
{
    for (const ObjectFileEntry& entry : m_Table)
        if (entry.classID == ClassIDs::GameObject && NameOf(entry) == name)
            return entry.localID;
    return 0;
}

inline uint32_t LevelFileObjects::ComponentCount(int32_t gameObject) const
{
    const ObjectFileEntry* entry = Entry(gameObject);
    return entry != nullptr && entry->classID == ClassIDs::GameObject ? WordAt(entry->byteStart) : 0;
}

inline size_t LevelFileObjects::TransformOwnerWord(int32_t gameObject) const
{
    const ObjectFileEntry* owner = Entry(gameObject);
    if (owner == nullptr || owner->classID != ClassIDs::GameObject)
        return kNotFound;
    const uint32_t count = WordAt(owner->byteStart);
    for (uint32_t i = 0; i < count && 4 + 12 * (i + 1) <= owner->byteSize; ++i) {
        const size_t pair = owner->byteStart + 4 + 12 * i;
        if (WordAt(pair) != static_cast<uint32_t>(ClassIDs::Transform) || WordAt(pair + 4) != 0)
            continue;
        const ObjectFileEntry* transform = Entry(static_cast<int32_t>(WordAt(pair + 8)));
        if (transform == nullptr || transform->classID != ClassIDs::Transform || transform->byteSize < 8)
            return kNotFound;
        const size_t word = transform->byteStart + 4;
        return WordAt(transform->byteStart) == 0 && WordAt(word) == static_cast<uint32_t>(gameObject) ? word
                                                                                                       : kNotFound;
    }
    return kNotFound;
}

inline const ObjectFileEntry* LevelFileObjects::Entry(int32_t localID) const
{
    for (const ObjectFileEntry& entry : m_Table)
        if (entry.localID == localID)
            return &entry;
    return nullptr;
}

inline uint32_t LevelFileObjects::WordAt(size_t at) const
{
    uint32_t word = 0;
    if (at + 4 <= m_Bytes.size())
        std::memcpy(&word, m_Bytes.data() + at, 4);
    return word;
}

inline std::string LevelFileObjects::NameOf(const ObjectFileEntry& gameObject) const
{
    const uint32_t count = WordAt(gameObject.byteStart);
    if (count > gameObject.byteSize / 12)
        return {};
    const size_t length = gameObject.byteStart + 4 + 12 * size_t{count} + 4;
    const uint32_t size = WordAt(length);
    if (length + 4 + size > size_t{gameObject.byteStart} + gameObject.byteSize)
        return {};
    return std::string(reinterpret_cast<const char*>(m_Bytes.data()) + length + 4, size);
}
