#pragma once
// Declaration tables: plain native functions (SQFUNCTION) registered from static tables, with the
// VM's own parameter check, as namespaces (tables) or classes in the root table.
//
//   const FunctionDecl kMathFunctions[] = {{"Clamp", &Clamp, 4, ".nnn"}, {}};
//   CreateDeclaredNamespace(vm, {"MathEx", kMathFunctions, kMathConstants, nullptr});

#include <squirrel.h>

namespace Tavimora::SquirrelBind {

// One native function; a list ends with an entry without a name.
struct FunctionDecl {
    const SQChar* name = nullptr;
    SQFUNCTION function = nullptr;
    SQInteger parameterCount = 0;    // as sq_setparamscheck takes it
    const SQChar* typeMask = nullptr;
};

// One constant of a namespace: an integer, a float or a string by its type.
struct ConstantDecl {
    const SQChar* name = nullptr;
    SQObjectType type = OT_NULL;
    SQInteger integer = 0;
    SQFloat real = 0.0f;
    const SQChar* text = nullptr;
};

struct NamespaceDecl {
    const SQChar* name;
    const FunctionDecl* functions;
    const ConstantDecl* constants;          // may be null; ends with an entry without a name
    const FunctionDecl* delegateFunctions;  // may be null
};

struct ClassDecl {
    const SQChar* name;
    const SQChar* baseName;            // may be null
    const FunctionDecl* functions;     // may be null
};

// With the target table or class on top of the stack.
void RegisterDeclaredFunction(HSQUIRRELVM vm, const FunctionDecl& declaration);
bool CreateDeclaredNamespace(HSQUIRRELVM vm, const NamespaceDecl& declaration);
// The declaration's own address is the class's type tag.
bool CreateDeclaredClass(HSQUIRRELVM vm, const ClassDecl& declaration);

}  // namespace Tavimora::SquirrelBind
