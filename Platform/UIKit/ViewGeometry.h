#pragma once

// The plane geometry of views, in points: positions, sizes, rectangles and
// the affine transforms a view is drawn through. A transform maps a point
// (x, y) to (a·x + c·y + tx, b·x + d·y + ty).

struct ViewPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ViewPoint&) const = default;
};

struct ViewSize {
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const ViewSize&) const = default;
};

struct ViewRect {
    ViewPoint origin;
    ViewSize size;
    bool operator==(const ViewRect&) const = default;
};

struct ViewTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static ViewTransform Identity() { return {}; }
    // A rotation by the angle in radians (positive turns x towards y).
    static ViewTransform Rotation(float radians);
    // This transform followed by `then`.
    ViewTransform Then(const ViewTransform& then) const;
    // The transform that undoes this one; this one itself when it cannot be undone.
    ViewTransform Inverted() const;
};
