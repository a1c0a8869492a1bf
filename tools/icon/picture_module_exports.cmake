# Lists what hierarchy-icon exports to its picture module (tools/icon/CMakeLists.txt says
# why): each symbol that MODULE leaves undefined and one of ARCHIVES (the C++ library's and
# the library's static archives) defines. Writes it as the linker's dynamic list to EXPORTS
# and as EXTERN commands of a linker script to EXTERNS. A C++ symbol the module needs that
# no archive defines would fail the module's load, so it fails the build here instead.
#
# cmake -DNM=nm -DMODULE=pictures.so -DARCHIVES="a.a;b.a" -DEXPORTS=out.list
#       -DEXTERNS=out.ld -P picture_module_exports.cmake

cmake_minimum_required(VERSION 3.24)

foreach(variable NM MODULE ARCHIVES EXPORTS EXTERNS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "picture_module_exports.cmake: ${variable} is not set")
  endif()
endforeach()

# symbols(RESULT ARGUMENTS...): the names nm prints with ARGUMENTS, one per list item.
function(symbols result)
  execute_process(COMMAND ${NM} --format=just-symbols ${ARGN}
    OUTPUT_VARIABLE names RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${NM} ${ARGN}: ${errors}")
  endif()
  string(REGEX REPLACE "\n+$" "" names "${names}")
  string(REPLACE "\n" ";" names "${names}")
  set(${result} ${names} PARENT_SCOPE)
endfunction()

symbols(needed --dynamic --undefined-only ${MODULE})
set(defined "")
foreach(archive IN LISTS ARCHIVES)
  # nm names each member of an archive on a line of its own: "member.o:".
  symbols(found --extern-only --defined-only ${archive})
  list(APPEND defined ${found})
endforeach()

set(exports "")
set(missing "")
foreach(name IN LISTS needed)
  if(name IN_LIST defined)
    list(APPEND exports ${name})
  elseif(name MATCHES "^(_Z|_Unwind_|__cxa_|__gxx_|__dynamic_cast)[^@]*$")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing " " missing)
  message(FATAL_ERROR "The picture module needs symbols that hierarchy-icon cannot offer: ${missing}")
endif()
list(REMOVE_DUPLICATES exports)
list(SORT exports)

set(dynamic_list "{\n")
set(externs "/* The symbols hierarchy-icon exports to its picture module. */\nEXTERN(\n")
foreach(name IN LISTS exports)
  string(APPEND dynamic_list "  ${name};\n")
  string(APPEND externs "  ${name}\n")
endforeach()
string(APPEND dynamic_list "};\n")
string(APPEND externs ")\n")
# Written only when changed, so that an unchanged list does not relink the tool.
file(CONFIGURE OUTPUT ${EXPORTS} CONTENT "${dynamic_list}" @ONLY)
file(CONFIGURE OUTPUT ${EXTERNS} CONTENT "${externs}" @ONLY)
