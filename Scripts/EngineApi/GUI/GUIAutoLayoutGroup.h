#pragma once

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// A group of automatic-layout items. For now it holds nothing: the layout
// states are built from groups, but items, measuring and placing come with
// automatic layout.
class GUIAutoLayoutGroup : public ScriptObject {
public:
    static GUIAutoLayoutGroup* New();
};

}  // namespace OrvaneEngine
