/*
 * Serialises the procedural graphs and stores the result in a newly created, named archive asset
 * of the given file.
 */
#include "Tools/DataBuilder/ProceduralBuilder.h"

#include "Runtime/textures/procedural/SubstanceArchive.h"
#include "Tools/DataBuilder/DataBuilder.h"

SubstanceArchive* AddSubstanceArchive(DataBuilder& builder, const std::string& fileName, const char* name,
                                      const std::vector<ProceduralPackageGraph>& graphs)
{
    auto* archive = builder.Create<SubstanceArchive>(fileName, ClassIDs::SubstanceArchive);
    // Callers must check for null: no package is written then.
    if (archive == nullptr)
        return nullptr;
    archive->SetName(name);
    archive->SetPackageData(WriteProceduralPackage(graphs));
    return archive;
}
