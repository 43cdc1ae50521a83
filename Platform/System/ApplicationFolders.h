#pragma once

#include "Runtime/core/utility/CoreString.h"

// The application's folders on this host: the bundle folder (read-only content
// shipped with the program), the documents folder (data kept between runs) and
// the caches folder (data that may be thrown away). Each is a text, empty when
// unknown.
//
// The host sets them at launch (tests set them too); an empty text makes a
// folder unknown. A folder that was never set is found on first use:
//   bundle    - the folder that holds the running executable;
//   documents - $XDG_DATA_HOME/orvane, else $HOME/.local/share/orvane;
//   caches    - $XDG_CACHE_HOME/orvane, else $HOME/.cache/orvane.
// Environment values that are not absolute paths are ignored; without any
// usable value the folder is unknown. Folders are not created here.
// Safe to call from any thread.

CoreString GetApplicationBundleFolder();
CoreString GetDocumentsFolder();
CoreString GetCachesFolder();

void SetApplicationBundleFolder(const CoreString& folder);
void SetDocumentsFolder(const CoreString& folder);
void SetCachesFolder(const CoreString& folder);

// The folders the device queries answer (the script API's persistent data
// and temporary cache paths, the download cache's root): the documents
// folder, the library folder, which on this host is the caches folder (the
// download cache keeps "OrvaneCache" in it), and the caches folder.
CoreString DocumentsFolder();
CoreString LibraryFolder();
CoreString CachesFolder();
