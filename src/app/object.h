// Root classes of the game: reference-counted named objects, objects that hold the application, objects
// that persist themselves, and the scoped lock.
#pragma once

#include <string>

#include "korvo/sync.h"

namespace Korvo {

// Enters the section on construction and leaves it on destruction.
class CAutoLock {
public:
    explicit CAutoLock(CCriticalSection& section) : section_(&section) { section_->Enter(); }
    virtual ~CAutoLock() { section_->Leave(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCriticalSection* section_;
};

}  // namespace Korvo

namespace Tavimora {

class CApp;
class CAppState;

// Intrusive reference count (1 after construction) and a name.
class CObject {
public:
    CObject() = default;
    explicit CObject(const std::string& name) : name_(name) {}
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual void SetName(const std::string& name) { name_ = name; }
    virtual std::string GetName() const { return name_; }
    virtual int AddRef() { return ++refCount_; }
    virtual int GetRefCount() const { return refCount_; }
    // Deletes the object when the count reaches 0; the caller must not touch it after a 0 result.
    virtual int Release();

private:
    int refCount_ = 1;
    std::string name_;
};

// A CObject that keeps the application alive for as long as it lives.
class CAppObject : public CObject {
public:
    CAppObject() = default;
    explicit CAppObject(CApp* app);
    CAppObject(CApp* app, const std::string& name);
    ~CAppObject() override;

    CApp* GetApp() const { return app_; }
    // The application clock in ms.
    unsigned GetTime() const;
    CAppState* GetAppState() const;

private:
    CApp* app_ = nullptr;
};

// An object that writes and reads its own files; 0 on success, negative on failure.
class CSerializeObject : public CObject {
public:
    virtual int Save() = 0;
    virtual int Load() = 0;
};

// Releases a CObject-derived pointer and clears it; null is skipped.
template <typename T>
void SafeRelease(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace Tavimora
