# Compiler flags, the compiler cache, the linker and the precompiled headers.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
set(CMAKE_AUTOMOC_COMPILER_PREDEFINES OFF)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../lib") # an update puts its libraries beside the programs

add_compile_options(-fPIC -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-unused-parameter
                    -ffile-compilation-dir=.)
# A library shows only what its headers declare between its export macros (docs/architecture.md); the rest is hidden,
# so that two libraries never hand out each other's functions.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
# std::stable_sort of libstdc++ 12 calls a function that the same library marks as deprecated.
add_compile_options(-Wno-deprecated-declarations)
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/terminal)

# A library's calls of its own functions go to them straight, bound when it is linked: the loader has that many fewer
# names to look up at each start, and no function of another library can stand in for one of ours.
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-Bsymbolic-functions")

find_program(KAV_MOLD mold)
if(KAV_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

if(KAV_SANITIZE)
    add_compile_options(-fsanitize=${KAV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KAV_SANITIZE})
elseif(KAV_STRICT_LINK)
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-undefined")
    string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--no-undefined")
endif()
if(KAV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A precompiled header embeds the path of its tree, so it is never cached itself. The cache reads the
# checksum file beside it instead of its bytes, which lets clones and worktrees share every object.
function(kav_add_pch name)
    cmake_parse_arguments(arg "" "" "HEADERS;LINK" ${ARGN})
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
    file(CONFIGURE OUTPUT ${dir}/${name}.cpp CONTENT "")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${dir}/${name}.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF CXX_COMPILER_LAUNCHER "")
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    list(TRANSFORM arg_HEADERS REPLACE "(.+)" "<\\1>")
    target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
    string(SHA256 sum "${arg_HEADERS} ${Qt6_VERSION} ${CMAKE_CXX_COMPILER_VERSION}")
    file(CONFIGURE OUTPUT ${dir}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch.sum CONTENT "${sum}")
endfunction()

# CMake would also name the header itself, by an absolute path that the cache cannot make relative.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
endif()

set(core_headers
    algorithm array atomic chrono cmath cstdint deque functional map memory mutex optional ranges set span
    stop_token string thread unordered_map variant vector
    QByteArray QDateTime QDir QFile QHash QMap QObject QPointer QRect QSet QString QStringList QTimer QVariant)
set(gui_headers ${core_headers}
    QApplication QBoxLayout QDialog QKeyEvent QLabel QMenu QMouseEvent QPainter QPushButton QWidget)
kav_add_pch(kav_pch_core HEADERS ${core_headers} LINK Qt6::Core)
kav_add_pch(kav_pch_gui HEADERS ${gui_headers} LINK Qt6::Widgets)
if(KAV_TESTS)
    find_package(GTest REQUIRED)
    # Qt would add each target's own folders as macros, which rules out a shared precompiled header.
    set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
    kav_add_pch(kav_pch_test HEADERS ${gui_headers} QSignalSpy QTest gmock/gmock.h gtest/gtest.h
                LINK Qt6::Widgets Qt6::Test GTest::gmock)
endif()

find_program(KAV_CCACHE ccache)
if(KAV_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
        CCACHE_INODECACHE=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${KAV_CCACHE})
endif()
