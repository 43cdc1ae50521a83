#pragma once

#include <cstdint>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/core/objects/PPtr.h"

// The operation behind a script's AssetBundleCreateRequest: it makes one
// bundle, which it then refers to by instance id (none until it is made), and
// carries whether the bundle is to be checked against the running player.
// Main thread.
class AssetBundleCreateOperation : public AsyncOperation {
public:
    PPtr<AssetBundle> GetAssetBundle() const { return m_AssetBundle; }
    void SetAssetBundle(AssetBundle* bundle) { m_AssetBundle = PPtr<AssetBundle>(bundle); }

    // On (1) until a script turns the checks off.
    uint8_t GetCompatibilityChecks() const { return m_CompatibilityChecks; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = 0; }

private:
    PPtr<AssetBundle> m_AssetBundle;
    uint8_t m_CompatibilityChecks = 1;
};
