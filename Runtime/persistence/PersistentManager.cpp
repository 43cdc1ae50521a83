#include "Runtime/persistence/PersistentManager.h"

namespace {

PersistentManager* s_PersistentManager = nullptr;

}  // namespace

PersistentManager* PersistentManagerInstance() { return s_PersistentManager; }

void SetPersistentManagerInstance(PersistentManager* manager) { s_PersistentManager = manager; }
