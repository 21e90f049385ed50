// A business container for the tests: its window is the argument plus 1000, and an argument below 0 fails.
#include "platform/module.h"

#include <cstdint>
#include <stdexcept>

KAV_EXPORT std::uintptr_t DLLPellum(int argument)
{
    if (argument < 0)
        throw std::runtime_error("no container");
    return std::uintptr_t(argument) + 1000;
}

KAV_EXPORT int Login(const char*, const char*)
{
    return 1;
}
