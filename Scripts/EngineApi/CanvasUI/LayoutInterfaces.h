#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"

class ScriptClass;

namespace OrvaneEngine::CanvasUI {

// The layout interfaces of the canvas UI library (script interfaces). A
// component takes part in layout by implementing them:
//
// - ILayoutSizeSource reports minimum ("smallest"), preferred ("desired") and
//   flexible ("stretch") sizes per axis; MeasureWidth and MeasureHeight let
//   it compute them first (children before parents, width before height).
// - ILayoutArranger sets sizes and positions (parents before children, width
//   before height); IChildArranger marks one that places its children (a
//   layout group), ISelfSizer one that sizes its own rect (a fitter).
// - ILayoutOptOut takes its object out of the parent group's layout.
//
// As with every script interface, a pointer to an interface is the
// implementing component itself. The operations reach the implementation
// through a table of native functions that the component's class (or a base
// of it) registered with LayoutOperations below; a class registering none
// is called through its script methods ("MeasureWidth", "get_desiredWidth",
// …), which box their results. Classes of this library register tables, so
// layout passes and size queries do not allocate. Main thread only.
class ILayoutSizeSource : public ScriptObject {
public:
    void MeasureWidth();
    void MeasureHeight();
    float get_smallestWidth();
    float get_desiredWidth();
    float get_stretchWidth();
    float get_smallestHeight();
    float get_desiredHeight();
    float get_stretchHeight();
    int32_t get_sizePriority();
};

class ILayoutArranger : public ScriptObject {
public:
    void ArrangeWidth();
    void ArrangeHeight();
};

// Marker: an arranger that positions its children.
class IChildArranger : public ILayoutArranger {};

// Marker: an arranger that sizes its own rect transform.
class ISelfSizer : public ILayoutArranger {};

class ILayoutOptOut : public ScriptObject {
public:
    bool get_optOut();
};

// The native operation tables, each function taking the implementing
// component.
struct LayoutSizeSourceOperations {
    void (*measureWidth)(ScriptObject* self) = nullptr;
    void (*measureHeight)(ScriptObject* self) = nullptr;
    float (*smallestWidth)(ScriptObject* self) = nullptr;
    float (*desiredWidth)(ScriptObject* self) = nullptr;
    float (*stretchWidth)(ScriptObject* self) = nullptr;
    float (*smallestHeight)(ScriptObject* self) = nullptr;
    float (*desiredHeight)(ScriptObject* self) = nullptr;
    float (*stretchHeight)(ScriptObject* self) = nullptr;
    int32_t (*sizePriority)(ScriptObject* self) = nullptr;
};

struct LayoutArrangerOperations {
    void (*arrangeWidth)(ScriptObject* self) = nullptr;
    void (*arrangeHeight)(ScriptObject* self) = nullptr;
};

struct LayoutOptOutOperations {
    bool (*optOut)(ScriptObject* self) = nullptr;
};

// Where the native tables are registered. A class registers once, usually
// from a namespace-scope object in its own source file:
//
//   const LayoutOperations::Registration kMeterLayout{
//       &ScriptClassOf<Meter*>, LayoutOperations::SizeSourceOf<Meter>()};
//
// A class without a table of its own uses its nearest registered base's.
// The class is asked for only when first needed, so registering during
// static initialisation is safe.
class LayoutOperations {
public:
    using ClassGetter = ScriptClass* (*)();

    struct Registration {
        Registration(ClassGetter klass, const LayoutSizeSourceOperations& sizeSource);
        Registration(ClassGetter klass, const LayoutArrangerOperations& arranger);
        Registration(ClassGetter klass, const LayoutOptOutOperations& optOut);
    };

    // What the layout passes ask of a component's class.
    struct ClassInfo {
        ScriptClass* klass = nullptr;
        // The registered tables (the class's own or its nearest registered
        // base's); null when none is.
        const LayoutSizeSourceOperations* sizeSource = nullptr;
        const LayoutArrangerOperations* arranger = nullptr;
        const LayoutOptOutOperations* optOut = nullptr;
        // The class is a behaviour (can be disabled); the interfaces it
        // implements.
        bool isBehaviour = false;
        bool isSizeSource = false;
        bool isArranger = false;
        bool isChildArranger = false;
        bool isSelfSizer = false;
        bool isOptOut = false;
    };

    // Found once per class, then read from a small cache.
    static const ClassInfo& InfoFor(ScriptClass* klass);
    static const LayoutSizeSourceOperations* SizeSourceFor(ScriptClass* klass) { return InfoFor(klass).sizeSource; }
    static const LayoutArrangerOperations* ArrangerFor(ScriptClass* klass) { return InfoFor(klass).arranger; }
    static const LayoutOptOutOperations* OptOutFor(ScriptClass* klass) { return InfoFor(klass).optOut; }

    // Tables calling T's members of the interface's names (T derives from
    // ScriptObject without a second base before it).
    template <class T>
    static LayoutSizeSourceOperations SizeSourceOf()
    {
        LayoutSizeSourceOperations ops;
        ops.measureWidth = [](ScriptObject* self) { static_cast<T*>(self)->MeasureWidth(); };
        ops.measureHeight = [](ScriptObject* self) { static_cast<T*>(self)->MeasureHeight(); };
        ops.smallestWidth = [](ScriptObject* self) { return static_cast<T*>(self)->get_smallestWidth(); };
        ops.desiredWidth = [](ScriptObject* self) { return static_cast<T*>(self)->get_desiredWidth(); };
        ops.stretchWidth = [](ScriptObject* self) { return static_cast<T*>(self)->get_stretchWidth(); };
        ops.smallestHeight = [](ScriptObject* self) { return static_cast<T*>(self)->get_smallestHeight(); };
        ops.desiredHeight = [](ScriptObject* self) { return static_cast<T*>(self)->get_desiredHeight(); };
        ops.stretchHeight = [](ScriptObject* self) { return static_cast<T*>(self)->get_stretchHeight(); };
        ops.sizePriority = [](ScriptObject* self) { return static_cast<T*>(self)->get_sizePriority(); };
        return ops;
    }
    template <class T>
    static LayoutArrangerOperations ArrangerOf()
    {
        LayoutArrangerOperations ops;
        ops.arrangeWidth = [](ScriptObject* self) { static_cast<T*>(self)->ArrangeWidth(); };
        ops.arrangeHeight = [](ScriptObject* self) { static_cast<T*>(self)->ArrangeHeight(); };
        return ops;
    }
    template <class T>
    static LayoutOptOutOperations OptOutOf()
    {
        LayoutOptOutOperations ops;
        ops.optOut = [](ScriptObject* self) { return static_cast<T*>(self)->get_optOut(); };
        return ops;
    }
};

}  // namespace OrvaneEngine::CanvasUI
