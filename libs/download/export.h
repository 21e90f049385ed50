#pragma once

// What Download shows to the libraries and programs that link it: everything that its headers declare
// between these two macros. The rest, and everything that only its .cpp files declare, stays inside it.
// .ci/check_exports.py sees that each header of Download has them.
#define KAV_DOWNLOAD_BEGIN_EXPORTS _Pragma("GCC visibility push(default)")
#define KAV_DOWNLOAD_END_EXPORTS _Pragma("GCC visibility pop")
