#pragma once

#include <type_traits>

#include "Runtime/persistence/TransferFlags.h"

class BinaryReadTransfer;

// The common base of the particle modules: whether the module takes part.
// Every module transfers "enabled" (one byte, then aligned to 4) before its
// own fields; module references visit nothing of the base.
class ParticleSystemModule {
public:
    explicit ParticleSystemModule(bool enabledByDefault) : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    template <class TransferT>
    void TransferBase(TransferT& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.AlignTo4();
    }

    bool enabled;
};
