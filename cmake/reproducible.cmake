# HIERARCHY_REPRODUCIBLE: two builds of the same sources give the same bytes, whatever the
# folders they were made in. The build tree's run paths are relative ($ORIGIN), so that
# what the linker hashes into the build ID does not name the build folder (the run path
# is rewritten at install, after the build ID was computed), and the source and build
# folders are written as "." in debug information and __FILE__. The stamps of the
# version record follow SOURCE_DATE_EPOCH, which g++ honours for __DATE__ and __TIME__.
#
# A debugger then finds the sources from the source folder, or with its source path set
# to it (gdb -d SOURCE_DIR).
if(NOT HIERARCHY_REPRODUCIBLE)
  return()
endif()
if(NOT DEFINED CMAKE_BUILD_RPATH_USE_ORIGIN)
  set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
endif()
# The build folder's mapping comes last: compilers try the last mapping first, and so
# files generated into a build folder inside the source folder lose the whole prefix.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
