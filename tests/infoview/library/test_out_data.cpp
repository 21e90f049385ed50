// An outside data library for the tests: it answers with its command and the request's text, and counts its calls.
#include "foundation/system/out_data.h"
#include "platform/module.h"

#include <cstring>

namespace {
int g_calls = 0;
}

KAV_EXPORT int GetOutData(kav::OutDataRequest* input, kav::OutDataRequest* output, int command)
{
    ++g_calls;
    if (!input || !input->buffer || input->length < 1 || !output || !output->allocate)
        return -1;
    output->buffer = static_cast<char*>(output->allocate(input->length, 0));
    if (!output->buffer)
        return -1;
    std::memcpy(output->buffer, input->buffer, std::size_t(input->length));
    output->length = input->length;
    return command * 10 + int(std::strlen(input->buffer));
}

KAV_EXPORT int TestOutDataCalls()
{
    return g_calls;
}
