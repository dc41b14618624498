# Release wheels are compiled by zig's clang against an old glibc, chosen by target triple
# (MARVEK_ZIG_TARGET, e.g. x86_64-linux-gnu.2.17), and link zig's own libc++ statically. The
# module then needs nothing from the system but glibc symbols of that version or older, so one
# wheel installs on every distribution from that glibc on, whatever libstdc++ it has.
# MARVEK_ZIG is the zig binary of the ziglang package from PyPI. The Makefile's wheel target
# sets both; the wrappers beside this file read them.
foreach(variable MARVEK_ZIG MARVEK_ZIG_TARGET)
  if(NOT DEFINED ENV{${variable}})
    message(FATAL_ERROR "ZigToolchain.cmake needs the environment variable ${variable}")
  endif()
endforeach()

set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig/c++)
set(CMAKE_AR ${CMAKE_CURRENT_LIST_DIR}/zig/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CMAKE_CURRENT_LIST_DIR}/zig/ranlib CACHE FILEPATH "")
# Link-time optimisation archives hold bitcode, which only an LLVM archiver indexes.
set(CMAKE_CXX_COMPILER_AR ${CMAKE_AR} CACHE FILEPATH "")
set(CMAKE_CXX_COMPILER_RANLIB ${CMAKE_RANLIB} CACHE FILEPATH "")

# Small wheels: each function and object in a section of its own, unreferenced sections dropped
# and symbols stripped at link time, and nothing exported but the module's entry point (the
# statically linked runtime stays private, so it never meets another library's C++ runtime).
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_MODULE_LINKER_FLAGS_INIT
    "-s -Wl,--gc-sections -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/zig/module.map")
