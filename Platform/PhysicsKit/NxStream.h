#pragma once

// The kit's byte stream interface: cooked collision data is written into one
// and kit meshes are read back from one. Owners delete streams through it.
class NxStream {
public:
    virtual ~NxStream() = default;
};
