#pragma once

// What kav_grid shows to the libraries and programs that link it: everything that its headers declare
// between these two macros. The rest, and everything that only its .cpp files declare, stays inside it.
// .ci/check_exports.py sees that each header of kav_grid has them.
#define KAV_GRID_BEGIN_EXPORTS _Pragma("GCC visibility push(default)")
#define KAV_GRID_END_EXPORTS _Pragma("GCC visibility pop")
