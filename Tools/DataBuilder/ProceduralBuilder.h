#pragma once

#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralPackage.h"

class DataBuilder;
class SubstanceArchive;

// A named Substance archive asset holding the package of graphs, written with
// the kit's package writer (the format the engine's kit reads).
SubstanceArchive* AddSubstanceArchive(DataBuilder& builder, const std::string& fileName, const char* name,
                                      const std::vector<ProceduralPackageGraph>& graphs);
