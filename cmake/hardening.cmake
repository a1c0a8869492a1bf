# HIERARCHY_HARDEN: every binary of the project is built with the hardening that Debian's
# dpkg-buildflags gives with hardening=+all: a stack protector, fortified libc calls,
# format-string errors, full RELRO with immediate binding and executables as PIE; beyond
# it, level 3 of the fortified calls and stack clash and control-flow protection, which
# hardening-check looks for too. Flags the user passes already (CFLAGS, CXXFLAGS, LDFLAGS,
# as a package build hands dpkg-buildflags' over) are neither repeated nor overridden.
#
# The sanitizer builds go without: they are for finding faults, not for use, and
# AddressSanitizer does not see into the fortified calls.
if(NOT HIERARCHY_HARDEN)
  return()
endif()
if(HIERARCHY_SANITIZE)
  message(STATUS "hierarchy: hardening left out of the sanitizer build")
  return()
endif()

set(hierarchy_user_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
if(NOT hierarchy_user_flags MATCHES "-f(no-)?stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()
# Level 3 checks the sizes the compiler knows only at run time too (the runtime's blocks on
# the heap); glibc takes level 2 where the compiler cannot. The fortified calls need
# optimisation (glibc warns without it), so Debug builds go without them. A definition
# the compiler makes itself is replaced.
if(NOT hierarchy_user_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()
add_compile_options(-Wformat -Werror=format-security)
# Stack clash protection, and control-flow protection by the processor's own means (CET on
# x86, branch protection on arm64), where the compiler offers them.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
  string(MAKE_C_IDENTIFIER "HIERARCHY_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  string(REGEX REPLACE "=.*" "" flag_name "${flag}")
  if(${has_flag} AND NOT hierarchy_user_flags MATCHES "${flag_name}")
    add_compile_options(${flag})
  endif()
endforeach()
if(NOT "${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-z,?now")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# Executables as PIE (CMAKE_POSITION_INDEPENDENT_CODE is on for the whole project).
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE hierarchy_pie_output LANGUAGES C CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(WARNING "hierarchy: the linker cannot make PIE executables: ${hierarchy_pie_output}")
endif()
