#pragma once

class ScriptObject;

// The 2D physics module's services that engine code outside 2D physics uses,
// reached through Physics2DInterface() (null while the module is absent).
class IPhysics2D {
public:
    virtual ~IPhysics2D() = default;

    // The script "Collision2D" object describing a native 2D collision record
    // (the payload of the 2D collision messages).
    virtual ScriptObject* Collision2DToScript(void* collision) = 0;
};
