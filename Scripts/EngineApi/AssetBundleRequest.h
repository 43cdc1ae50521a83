#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AssetBundle.h"

namespace OrvaneEngine {

// The loading of one object out of an asset bundle, as an AsyncOperation.
// The engine fills the bundle, the name and the type after the native
// operation.
class AssetBundleRequest : public AsyncOperation {
public:
    AssetBundle* m_AssetBundle;
    ScriptString* m_Path;
    System::Type* m_Type;

    // The bundle's object of the stored name and type (AssetBundle::Load); a
    // request without a bundle raises "System"."NullReferenceException".
    Object* get_loadedObject();
};

}  // namespace OrvaneEngine
