// Root of every object the engine hands out: reference counted, released through Release.
#pragma once

namespace Korvo {

class IInterface {
public:
    // Adds a reference; returns the new count.
    virtual int AddRef() = 0;
    // Drops a reference; the object frees itself at 0. Returns the new count.
    virtual int Release() = 0;

protected:
    virtual ~IInterface() = default;
};

// Number of engine objects alive in this process (the core included). Tests compare it before and after.
int GetLiveObjectCount();

}  // namespace Korvo
