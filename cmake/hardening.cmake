# HIERARCHY_HARDEN: the libraries and the tool are built with the hardening that Debian's
# dpkg-buildflags gives with hardening=+all: a stack protector, fortified libc calls,
# format-string errors, full RELRO with immediate binding and executables as PIE; beyond
# it, level 3 of the fortified calls and stack clash and control-flow protection, which
# hardening-check looks for too. Flags the user passes already (CFLAGS, CXXFLAGS, LDFLAGS,
# as a package build hands dpkg-buildflags' over) are neither repeated nor overridden.
# The tests, examples and benchmarks are built as the user's flags say.
#
# The sanitizer builds go without: they are for finding faults, not for use, and
# AddressSanitizer does not see into the fortified calls.
add_library(hierarchy_hardening INTERFACE)

# hierarchy_harden_folder(FOLDER): every target that compiles code in FOLDER and the
# folders below it is built hardened.
function(hierarchy_harden_folder folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE hierarchy_hardening)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    hierarchy_harden_folder(${below})
  endforeach()
endfunction()

if(NOT HIERARCHY_HARDEN)
  return()
endif()
if(HIERARCHY_SANITIZE)
  message(STATUS "hierarchy: hardening left out of the sanitizer build")
  return()
endif()

set(hierarchy_user_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
if(NOT hierarchy_user_flags MATCHES "-f(no-)?stack-protector")
  target_compile_options(hierarchy_hardening INTERFACE -fstack-protector-strong)
endif()
# Level 3 checks the sizes the compiler knows only at run time too (the runtime's blocks on
# the heap); glibc takes level 2 where the compiler cannot. The fortified calls need
# optimisation (glibc warns without it), so Debug builds go without them. A definition
# the compiler makes itself is replaced.
if(NOT hierarchy_user_flags MATCHES "_FORTIFY_SOURCE")
  target_compile_options(hierarchy_hardening INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()
target_compile_options(hierarchy_hardening INTERFACE -Wformat -Werror=format-security)
# Stack clash protection, and control-flow protection by the processor's own means (CET on
# x86, branch protection on arm64), where the compiler offers them.
include(CheckCXXCompilerFlag)
set(hierarchy_protections -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  list(APPEND hierarchy_protections -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  list(APPEND hierarchy_protections -mbranch-protection=standard)
endif()
foreach(flag IN LISTS hierarchy_protections)
  string(MAKE_C_IDENTIFIER "HIERARCHY_HAS${flag}" has_flag)
  # An error for a flag the compiler takes but ignores.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(${flag} ${has_flag})
  unset(CMAKE_REQUIRED_FLAGS)
  string(REGEX REPLACE "=.*" "" flag_name "${flag}")
  if(${has_flag} AND NOT hierarchy_user_flags MATCHES "${flag_name}")
    target_compile_options(hierarchy_hardening INTERFACE ${flag})
  endif()
endforeach()
if(NOT "${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-z,?now")
  target_link_options(hierarchy_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

# Executables as PIE (CMAKE_POSITION_INDEPENDENT_CODE is on for the whole project; the
# check makes CMake link them so).
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE hierarchy_pie_output LANGUAGES C CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(WARNING "hierarchy: the linker cannot make PIE executables: ${hierarchy_pie_output}")
endif()
