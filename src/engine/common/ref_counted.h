// Reference counting and live-object accounting shared by every engine object.
#pragma once

#include <atomic>

#include "korvo/interface.h"

namespace Korvo::Engine {

// Live engine objects, for ICore::Release's leak report and for tests.
void NoteObjectCreated();
void NoteObjectDestroyed();

// Implements AddRef and Release of an engine interface; the count starts at 1 (the creator's reference).
template <typename Interface>
class RefCounted : public Interface {
public:
    RefCounted() { NoteObjectCreated(); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    int AddRef() override { return ++refs_; }
    int Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    int RefCount() const { return refs_; }

protected:
    ~RefCounted() override { NoteObjectDestroyed(); }

private:
    int refs_ = 1;
};

}  // namespace Korvo::Engine
