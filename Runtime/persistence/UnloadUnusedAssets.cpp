#include "Runtime/persistence/UnloadUnusedAssets.h"

#include "Runtime/persistence/UnusedAssetScan.h"
#include "Runtime/text/TextMeshCache.h"

void UnloadUnusedAssets(bool includeScripts)
{
    UnusedAssetScan scan(includeScripts);
    scan.Run();
    // Text meshes are made again from what is still loaded.
    TextMeshCache::Clear();
}
