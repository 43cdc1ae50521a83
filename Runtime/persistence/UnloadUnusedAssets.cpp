#include "Runtime/persistence/UnloadUnusedAssets.h"

#include "Runtime/persistence/UnusedAssetScan.h"

void UnloadUnusedAssets(bool includeScripts)
{
    UnusedAssetScan scan(includeScripts);
    scan.Run();
}
