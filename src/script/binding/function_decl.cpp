/*
 * Turns static declaration tables into script tables and classes in the VM's root table.
 * Namespaces and classes both send their function lists through one registration step, which
 * expects the target on top of the stack and leaves it there. A name is pushed first and bound
 * last, once its table or class is filled, and the stack is then set back to its height at entry.
 */
#include "script/binding/function_decl.h"

namespace Tavimora::SquirrelBind {
namespace {

void RegisterList(HSQUIRRELVM vm, const FunctionDecl* list)
{
    for (const FunctionDecl* entry = list; entry != nullptr && entry->name != nullptr; ++entry)
        RegisterDeclaredFunction(vm, *entry);
}

}  // namespace

void RegisterDeclaredFunction(HSQUIRRELVM vm, const FunctionDecl& declaration)
{
    sq_pushstring(vm, declaration.name, -1);
    sq_newclosure(vm, declaration.function, 0);
    sq_setparamscheck(vm, declaration.parameterCount, declaration.typeMask);
    sq_setnativeclosurename(vm, -1, declaration.name);
    // The stack is now target, name, closure, hence -3; the call pops the last two, so the next
    // entry finds the target on top again.
    sq_newslot(vm, -3, SQFalse);
}

bool CreateDeclaredNamespace(HSQUIRRELVM vm, const NamespaceDecl& declaration)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, declaration.name, -1);
    sq_newtable(vm);
    RegisterList(vm, declaration.functions);
    for (const ConstantDecl* constant = declaration.constants; constant != nullptr && constant->name != nullptr; ++constant) {
        sq_pushstring(vm, constant->name, -1);
        switch (constant->type) {
            case OT_INTEGER: sq_pushinteger(vm, constant->integer); break;
            case OT_FLOAT: sq_pushfloat(vm, constant->real); break;
            case OT_STRING: sq_pushstring(vm, constant->text != nullptr ? constant->text : "", -1); break;
            default: sq_pushnull(vm); break;
        }
        sq_newslot(vm, -3, SQFalse);
    }
    if (declaration.delegateFunctions != nullptr) {
        sq_newtable(vm);
        RegisterList(vm, declaration.delegateFunctions);
        // Takes the delegate off the stack, leaving the namespace's table on top for the slot call
        // below.
        sq_setdelegate(vm, -2);
    }
    sq_newslot(vm, -3, SQFalse);
    sq_settop(vm, top);
    return true;
}

bool CreateDeclaredClass(HSQUIRRELVM vm, const ClassDecl& declaration)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, declaration.name, -1);
    const bool hasBase = declaration.baseName != nullptr;
    if (hasBase) {
        sq_pushstring(vm, declaration.baseName, -1);
        // The base must already be in the root table, which is at -3 under the two names.
        if (SQ_FAILED(sq_get(vm, -3)) || sq_gettype(vm, -1) != OT_CLASS) {
            sq_settop(vm, top);
            return false;
        }
    }
    if (SQ_FAILED(sq_newclass(vm, hasBase ? SQTrue : SQFalse))) {
        sq_settop(vm, top);
        return false;
    }
    // The VM keeps this address, so the declaration must outlive the class.
    sq_settypetag(vm, -1, const_cast<ClassDecl*>(&declaration));
    RegisterList(vm, declaration.functions);
    sq_newslot(vm, -3, SQFalse);
    sq_settop(vm, top);
    return true;
}

}  // namespace Tavimora::SquirrelBind
