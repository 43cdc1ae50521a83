#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/DataBuilder/WebFileWriter.h"

class AssetBundle;
class DataBuilder;

// Writes asset bundles with the engine's own writers: an AssetBundle object in
// the package's first file (named "CAB-..." or "CustomAssetBundle-..."),
// whose container names objects of that file or of the package's other
// files, and the web-file container holding the written files.
namespace BundleWriter {

// An object of the package: its file and local id.
using Where = std::pair<std::string, int32_t>;

// The AssetBundle at local id 1 of the file.
AssetBundle* AddAssetBundle(DataBuilder& builder, const std::string& firstFile);
// Lists the object under the name (stored as given: lower-case names are the
// ones a lookup finds), with the objects to load together with it appended
// to the preload table. The first entry also becomes the main asset.
void AddEntry(DataBuilder& builder, AssetBundle& bundle, const std::string& name, const Where& asset,
              const std::vector<Where>& preload = {});
// The written files of the builder's folder, in the order given (the first
// file first), as a web-file container. False with the reason in error when
// a file cannot be read.
bool PackFiles(const std::string& folder, const std::vector<std::string>& fileNames,
               const WebFileWriter::Options& options, std::vector<uint8_t>& container, std::string& error);

}  // namespace BundleWriter
