#include "formula/library/compile_library.h"
#include "libs/compile/functions/functions.h"
#include "libs/compile/store/formula_store.h"
#include "platform/module.h"

using namespace kav;

KAV_EXPORT bool WekOpenCompile(QWidget* owner, CompileMode mode)
{
    RegisterFunctions(GetHostTables());
    LoadFormulas();
    return true;
}
