#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// Makes its object persistent and unique across scenes; nothing more.
class PersistentHolder : public PersistentSingleton<PersistentHolder> {};

}  // namespace FrontEnd
