// Linked into the executables of sanitizer builds only. Mesa's software
// driver is dlopened by the GL library and closed again before the leak
// check at exit runs, which leaves its leaks without a module name, so the
// Mesa suppression cannot match them. Opened here once with RTLD_NODELETE,
// it stays mapped until the process ends.

#include <dlfcn.h>

namespace {

[[maybe_unused]] const bool kMesaKept = dlopen(MB_MESA_DRIVER, RTLD_NOW | RTLD_NODELETE) != nullptr;

}  // namespace
