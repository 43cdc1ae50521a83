/*
 * Answers success for any path without reading or changing anything.
 */
#include "Platform/System/BackupExclusion.h"

int ExcludeFileFromBackup(const CoreString&)
{
    return 0;
}
