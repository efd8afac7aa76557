#pragma once
// Type tags: one static object per native type T. Its address is the tag the VM stores on the
// script class of T (and the key under which instances record their native object in "__ot");
// it also carries the type's name and copy function for bound variables.

#include <squirrel.h>

#include <type_traits>

namespace Tavimora::SquirrelBind::SqPlus {

using CopyFunc = void (*)(void* destination, const void* source);

class ClassTypeBase {
public:
    virtual ~ClassTypeBase() = default;
    virtual CopyFunc CopyFunction() const = 0;
    virtual const SQChar* TypeName() const { return typeName_; }
    // Names the type after its script class, so that a bound member of this type can be handed to
    // scripts as an instance of that class (bound_variable.h). The text must live for the whole run.
    void SetTypeName(const SQChar* name) { typeName_ = name; }

protected:
    const SQChar* typeName_ = nullptr;
};

template <typename T, bool Copyable>
class ClassTypeCopyImpl : public ClassTypeBase {
public:
    static void Copy(void* destination, const void* source)
    {
        *static_cast<T*>(destination) = *static_cast<const T*>(source);
    }
};

template <typename T>
class ClassTypeCopyImpl<T, false> : public ClassTypeBase {
public:
    static void Copy(void*, const void*) {}
};

template <typename T>
constexpr bool kIsCopyable = !std::is_void_v<T> && std::is_copy_assignable_v<T>;

template <typename T>
class ClassType : public ClassTypeCopyImpl<T, kIsCopyable<T>> {
public:
    CopyFunc CopyFunction() const override { return &ClassTypeCopyImpl<T, kIsCopyable<T>>::Copy; }

    // The one object of this type; its address stays the same for the whole run.
    static ClassType* Get()
    {
        static ClassType instance;
        return &instance;
    }
    static SQUserPointer Tag() { return Get(); }

private:
    ClassType()
    {
        if constexpr (std::is_same_v<T, int>) this->typeName_ = "int";
    }
};

}  // namespace Tavimora::SquirrelBind::SqPlus
