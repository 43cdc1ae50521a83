#pragma once

#include <cstdint>

#include "Runtime/persistence/GenerateIDFunctor.h"

class TempRemapTable;

// Redirects references to cloned sources onto their clones: an id that is a key
// of the table maps to its clone id, every other id (0 included) to itself.
// The meta flags are ignored.
class RemapFunctorTempRemapTable final : public GenerateIDFunctor {
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(&table) {}

    InstanceID GenerateInstanceID(InstanceID id, int32_t metaFlags) override;

private:
    const TempRemapTable* m_Table;
};
