/*
 * A plain pair of floats with component-wise arithmetic, a dot product, access by index and a
 * Transfer hook that passes x and then y to a serializer.
 */
#pragma once

// Two floats, as stored by mesh texture coordinates and 2D positions.
struct Vector2f {
    static constexpr const char* kTypeName = "Vector2f";

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }

    // Counts on y lying directly after x, so nothing may be placed between them. The index must be
    // 0 or 1.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    // Compares exactly, without a tolerance; a NaN component makes a vector unequal even to
    // itself.
    friend constexpr bool operator==(const Vector2f& a, const Vector2f& b) { return a.x == b.x && a.y == b.y; }
};

inline constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vector2f operator*(const Vector2f& a, float s) { return {a.x * s, a.y * s}; }
inline constexpr float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
