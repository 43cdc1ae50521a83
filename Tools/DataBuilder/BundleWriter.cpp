/*
 * Fills the tables of an asset bundle held by a DataBuilder, and packs files already on disk into
 * a web-file container. AddEntry grows one preload table that the entries share, each owning a
 * slice of it. PackFiles works from the folder alone, so the files must have been written there
 * before it runs.
 */
#include "Tools/DataBuilder/BundleWriter.h"

#include <fstream>
#include <iterator>

#include "Runtime/bundles/AssetBundle.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace BundleWriter {

AssetBundle* AddAssetBundle(DataBuilder& builder, const std::string& firstFile)
{
    return static_cast<AssetBundle*>(builder.CreateAt(firstFile, ClassIDs::AssetBundle, 1));
}

void AddEntry(DataBuilder& builder, AssetBundle& bundle, const std::string& name, const Where& asset,
              const std::vector<Where>& preload)
{
    AssetInfo info;
    // Taken before the loop below appends, so it is where this entry's slice starts: with 3 ids in
    // the table and 2 to preload, the entry gets index 3 and size 2.
    info.preloadIndex = static_cast<int32_t>(bundle.m_PreloadTable.size());
    info.preloadSize = static_cast<int32_t>(preload.size());
    info.asset = PPtr<Object>(builder.InstanceIDFor(asset.first, asset.second));
    for (const Where& where : preload)
        bundle.m_PreloadTable.emplace_back(builder.InstanceIDFor(where.first, where.second));
    if (bundle.m_Container.empty())
        bundle.m_MainAsset = info;
    bundle.m_Container.emplace(name.c_str(), info);
}

bool PackFiles(const std::string& folder, const std::vector<std::string>& fileNames,
               const WebFileWriter::Options& options, std::vector<uint8_t>& container, std::string& error)
{
    std::vector<WebFileWriter::File> files;
    for (const std::string& name : fileNames) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in) {
            error = "cannot read " + folder + "/" + name;
            return false;
        }
        files.push_back({name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    container = WebFileWriter::Container(files, options);
    return true;
}

}  // namespace BundleWriter
