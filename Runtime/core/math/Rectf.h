/*
 * Holds a rectangle as four floats and passes them by name, in a fixed order, to whatever transfer
 * object is given, along with a version number where that object accepts one.
 */
#pragma once

// An axis-aligned rectangle: its corner (x, y), width and height.
struct Rectf {
    static constexpr const char* kTypeName = "Rectf";
    static constexpr int kTypeVersion = 2;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    // Serialized as "x", "y", "width", "height" (floats, no padding).
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        // The version is set before the fields; transfer types without SetNodeVersion still
        // compile, because the call is dropped for them.
        if constexpr (requires { transfer.SetNodeVersion(kTypeVersion); })
            transfer.SetNodeVersion(kTypeVersion);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }

    friend constexpr bool operator==(const Rectf& a, const Rectf& b)
    {
        // Exact comparison with no tolerance, so a NaN field makes a rectangle unequal even to
        // itself.
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};
