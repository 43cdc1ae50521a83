#pragma once

// Packages for the asset bundle tests, written with the data builder: a first
// file holding the bundle (at local id 1 unless left out) and a text asset,
// and a second file with two text assets, one of them stored under the same
// name as the first.
#include <string>
#include <vector>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Tools/DataBuilder/BundleWriter.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace bundle_test {

// The container of the package written into the folder; the persistent
// manager installed before is installed again afterwards.
inline std::vector<uint8_t> WritePackage(const std::string& folder, const std::vector<std::string>& names,
                                         bool withBundle, bool compressed)
{
    PersistentManager* installed = PersistentManagerInstance();
    SetPersistentManagerInstance(nullptr);
    {
        DataBuilder builder(folder);
        const std::string& first = names[0];
        const std::string& second = names[1];
        builder.AddExternal(first, second);
        auto text = [&](const std::string& file, const char* name, const char* contents) {
            auto* asset = builder.Create<TextAsset>(file, ClassIDs::TextAsset);
            asset->SetName(name);
            asset->SetScriptText(contents);
        };
        AssetBundle* bundle = withBundle ? BundleWriter::AddAssetBundle(builder, first) : nullptr;
        text(first, "car", "first");         // local id 2 (1 without a bundle)
        text(second, "wheel", "second");     // 1
        text(second, "car-again", "third");  // 2
        if (bundle != nullptr) {
            BundleWriter::AddEntry(builder, *bundle, "textures/car.png", {first, 2}, {{second, 1}});
            BundleWriter::AddEntry(builder, *bundle, "textures/car.png", {second, 2});
            BundleWriter::AddEntry(builder, *bundle, "Capital", {second, 1});
            bundle->m_ScriptCompatibility.push_back({"NoSuchScript", "Nowhere", "Assembly-CSharp.dll", 7});
            bundle->m_ClassCompatibility.push_back({ClassIDs::TextAsset, 0x1234});
        }
        std::string error;
        if (!builder.WriteAll(error))
            return {};
    }
    SetPersistentManagerInstance(installed);
    WebFileWriter::Options options;
    options.compressed = compressed;
    std::vector<uint8_t> container;
    std::string error;
    BundleWriter::PackFiles(folder, names, options, container, error);
    return container;
}

}  // namespace bundle_test
