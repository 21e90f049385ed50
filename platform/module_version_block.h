#pragma once

// The version block that every program file of the product carries: a marker, the module's display name
// (GBK) and its version, each ending in a NUL. The version scan of the about box and of the update
// report finds it by searching the file for the marker.
//
//     KAV_MODULE_VERSION_BLOCK("\xBF\xCD\xBB\xA7\xB6\xCB\xD6\xF7\xB3\xCC\xD0\xF2", "R001.00.00.01")
//
// at namespace scope in one source file of the program; the name there is "客户端主程序" in GBK.

/// The marker in two halves, so that only a block holds it whole.
#define KAV_MODULE_VERSION_MARKER_HEAD "ModVerTag!47_K8QMRXe2p61D|NHSU3"
#define KAV_MODULE_VERSION_MARKER_TAIL "\"L25tE!GvJCModVerTag"

#define KAV_MODULE_VERSION_BLOCK(name, version)                                                                        \
    extern "C" [[gnu::used, gnu::retain]] const char kavModuleVersionBlock[] =                                         \
        KAV_MODULE_VERSION_MARKER_HEAD KAV_MODULE_VERSION_MARKER_TAIL "\0" name "\0" version;
