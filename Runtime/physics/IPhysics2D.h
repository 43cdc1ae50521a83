#pragma once

class ScriptObject;
struct ContactPair2D;

// The 2D physics module's services that engine code outside 2D physics uses,
// reached through Physics2DInterface() (null while the module is absent).
class IPhysics2D {
public:
    virtual ~IPhysics2D() = default;

    // One 2D physics step (the player loop's fixed-step hook).
    virtual void FixedUpdate() = 0;
    // Once per frame after the fixed steps: interpolated bodies' poses.
    virtual void Interpolate() = 0;
    // The script "Collision2D" object describing a 2D collision record (the
    // payload of the 2D collision messages) as the side `aSide` sees it.
    virtual ScriptObject* MakeScriptCollision2D(const ContactPair2D& pair, bool aSide) = 0;
};
