#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "TemporaryFolder.h"
#include "tests/scene/GameObjectTestSupport.h"

// What the file-form tests of the animation assets share: an object's bytes
// as the engine writes and reads them, and a fixture that makes assets of one
// class, reads them from bytes and loads files through a persistent manager.
namespace asset_file_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Written(Object& object, uint32_t options = 0)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(object, bytes, options);
    return Bytes(bytes.begin(), bytes.end());
}

inline uint32_t WordAt(const Bytes& bytes, size_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

inline float FloatAt(const Bytes& bytes, size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Whether [pointer, pointer + size) lies in [start, start + length).
inline bool Inside(const void* pointer, size_t size, const void* start, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(pointer);
    const auto* s = static_cast<const uint8_t*>(start);
    return p >= s && p + size <= s + length;
}

// The names of the node's fields, in order.
inline std::vector<std::string> FieldNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& field : node.m_Children)
        names.push_back(field.m_Name.c_str());
    return names;
}

// Assets made here are destroyed after the test; a persistent manager the
// test installs is removed.
template <class Asset, ClassID kClassID>
class AssetFileTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override
    {
        for (Object* object : made)
            DestroyObjectAndFree(object);
        SetPersistentManagerInstance(nullptr);
    }
    Asset* MakeAsset(const char* name)
    {
        auto* asset = CreateSceneObject<Asset>(kClassID);
        asset->SetName(name);
        made.push_back(asset);
        return asset;
    }
    // A new asset read from the bytes, not yet awakened.
    Asset* ReadAsset(const Bytes& bytes, uint32_t options, const char* name)
    {
        Asset* asset = MakeAsset(name);
        LabeledArray<uint8_t> data(bytes.begin(), bytes.end(), LabelAllocator<uint8_t>(MemoryLabel::TempAlloc));
        ReadObjectFromBytes(*asset, data, options);
        return asset;
    }
    // Starts a persistent manager that finds fileName in the test's folder.
    PathNamePersistentManager& LoadFolderFile(const char* fileName)
    {
        persistent = std::make_unique<PathNamePersistentManager>();
        SetPersistentManagerInstance(persistent.get());
        persistent->RemapPathName(fileName, (folder.Path() + "/" + fileName).c_str());
        return *persistent;
    }

    std::vector<Object*> made;
    TemporaryFolder folder;
    std::unique_ptr<PathNamePersistentManager> persistent;
};

}  // namespace asset_file_test
