# HIERARCHY_DEB_PACKAGES: the install is laid out as Debian packages want it, and cpack
# makes three or four of them from the install components:
#
#   libhierarchy1     component libs: the two shared libraries with their SONAME links
#   libhierarchy-dev  component devel, and any other component: headers, CMake package,
#                     pkg-config file, link libraries, README, examples
#   libhierarchy-doc  component doc (Architecture: all): the API reference under
#                     usr/share/doc/libhierarchy-doc/html with its doc-base file; made
#                     when HIERARCHY_DEB_DOC is on and Doxygen is found, and the reference
#                     is then part of the default build
#   hierarchy-icon    component tools: the tool and its manual page
#
# Each package gets its copyright file and changelogs under usr/share/doc/PACKAGE, manual
# pages are installed compressed, and the installed binaries carry no run path. scripts/
# package.sh configures, builds and packs with the right settings; this file only sets
# CMake and CPack up.

set(HIERARCHY_DEB_REVISION "1" CACHE STRING "Debian revision of the packages (VERSION-REVISION)")
set(HIERARCHY_DEB_MAINTAINER "hierarchy authors <authors@hierarchy.invalid>" CACHE STRING
  "Maintainer field of the Debian packages")
option(HIERARCHY_DEB_DOC "Make the libhierarchy-doc package of the API reference (needs Doxygen)" ON)

# hierarchy_install_manual(PAGE SECTION COMPONENT): installs the manual page PAGE (a file of
# the current source folder) in man/manSECTION, compressed for the Debian packages.
function(hierarchy_install_manual page section component)
  set(destination ${CMAKE_INSTALL_MANDIR}/man${section})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${page})
  if(HIERARCHY_DEB_PACKAGES)
    hierarchy_install_gzipped(${source} ${destination} ${page} ${component})
  else()
    install(FILES ${source} DESTINATION ${destination} COMPONENT ${component})
  endif()
endfunction()

if(NOT HIERARCHY_DEB_PACKAGES)
  return()
endif()

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR " hierarchy: HIERARCHY_DEB_PACKAGES needs -DCMAKE_INSTALL_PREFIX=/usr")
endif()
find_program(HIERARCHY_GZIP gzip REQUIRED)
# The packages' files carry no run path, and their folders the same permissions whatever
# the umask of the build.
set(CMAKE_SKIP_INSTALL_RPATH ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(hierarchy_deb_dir ${PROJECT_BINARY_DIR}/debian)
set(hierarchy_deb_version ${PROJECT_VERSION}-${HIERARCHY_DEB_REVISION})
# The libraries' package is named after their SONAME version.
set(hierarchy_deb_libs libhierarchy${PROJECT_VERSION_MAJOR})
# The API reference's html folder goes where Debian puts a -doc package's HTML (docs/
# installs it there).
set(HIERARCHY_DOCS_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libhierarchy-doc)

# hierarchy_install_gzipped(SOURCE DESTINATION NAME COMPONENT): installs SOURCE compressed
# as DESTINATION/NAME.gz, the way Debian compresses documentation (gzip -9n: no name, no
# time stamp).
function(hierarchy_install_gzipped source destination name component)
  string(MAKE_C_IDENTIFIER "${component}/${destination}/${name}" id)
  set(copy ${hierarchy_deb_dir}/gzipped/${id}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${HIERARCHY_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(hierarchy_gzip_${id} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination} COMPONENT ${component})
endfunction()

# The copyright file, in the machine-readable format, with the text of LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE hierarchy_license)
string(REGEX REPLACE "\n+$" "" hierarchy_license "${hierarchy_license}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" hierarchy_copyright_line "${hierarchy_license}")
set(HIERARCHY_DEB_COPYRIGHT "${CMAKE_MATCH_1}")
if(NOT HIERARCHY_DEB_COPYRIGHT)
  message(FATAL_ERROR " hierarchy: LICENSE has no \"Copyright (c)\" line for the copyright file")
endif()
# Every line indented by one blank, empty lines as " .".
string(REPLACE "\n" "\n " HIERARCHY_DEB_LICENSE " ${hierarchy_license}")
string(REGEX REPLACE "\n \n" "\n .\n" HIERARCHY_DEB_LICENSE "${HIERARCHY_DEB_LICENSE}")
string(REGEX REPLACE "\n \n" "\n .\n" HIERARCHY_DEB_LICENSE "${HIERARCHY_DEB_LICENSE}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${hierarchy_deb_dir}/copyright @ONLY)

# The packages' own changelog: one entry for the release, dated by SOURCE_DATE_EPOCH when it
# is set (string(TIMESTAMP) honours it). What changed upstream is in changelog.gz.
string(TIMESTAMP HIERARCHY_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(HIERARCHY_DEB_VERSION ${hierarchy_deb_version})
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${hierarchy_deb_dir}/changelog.Debian @ONLY)

# hierarchy_debian_packages(): sets CPack up, once every install rule is known (it runs
# deferred, at the end of the top-level folder).
function(hierarchy_debian_packages)
  # The reference's package, when the docs target can make the reference: it is then built
  # with everything else, so that the install has it.
  get_property(docs_available GLOBAL PROPERTY HIERARCHY_DOCS_AVAILABLE)
  set(packages "${hierarchy_deb_libs} libs" "libhierarchy-dev devel" "hierarchy-icon tools")
  if(HIERARCHY_DEB_DOC AND docs_available)
    set(doc_package ON)
    list(APPEND packages "libhierarchy-doc doc")
    add_custom_target(hierarchy_deb_docs ALL)
    add_dependencies(hierarchy_deb_docs docs)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/libhierarchy-doc.doc-base
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base RENAME libhierarchy-doc COMPONENT doc)
  elseif(HIERARCHY_DEB_DOC)
    message(STATUS "hierarchy: no libhierarchy-doc package: the API reference needs Doxygen (Debian package doxygen)")
  endif()

  # The documents of each package.
  foreach(entry IN LISTS packages)
    separate_arguments(entry)
    list(GET entry 0 package)
    list(GET entry 1 component)
    set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
    install(FILES ${hierarchy_deb_dir}/copyright DESTINATION ${doc} COMPONENT ${component})
    hierarchy_install_gzipped(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${doc} changelog ${component})
    hierarchy_install_gzipped(${hierarchy_deb_dir}/changelog.Debian ${doc} changelog.Debian
      ${component})
  endforeach()

  # One package per group: libs and tools have their own, and doc when it is made; every
  # other component joins devel's.
  get_cmake_property(components COMPONENTS)
  foreach(component IN LISTS components)
    string(TOUPPER "${component}" name)
    if(component STREQUAL "libs" OR component STREQUAL "tools" OR
       (component STREQUAL "doc" AND doc_package))
      set(CPACK_COMPONENT_${name}_GROUP ${component})
    else()
      set(CPACK_COMPONENT_${name}_GROUP devel)
    endif()
  endforeach()
  foreach(group libs devel tools)
    if(NOT group IN_LIST components)
      message(FATAL_ERROR " hierarchy: nothing is installed in the ${group} component")
    endif()
  endforeach()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME hierarchy)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "hierarchy authors")
  # Each package's synopsis is the first line of its own description: the project's
  # summary is not put before it.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${HIERARCHY_DEB_REVISION})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HIERARCHY_DEB_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SOURCE hierarchy)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Dependencies on other packages come from the binaries; dpkg-shlibdeps finds the
  # project's own libraries in the build tree, and the dependency on them is declared.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  get_target_property(library_dir hierarchy BINARY_DIR)
  get_target_property(runtime_dir hierarchy_runtime BINARY_DIR)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${library_dir} ${runtime_dir})
  # The shlibs file: programs built against this release need it or a later one.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

  set(CPACK_DEBIAN_LIBS_PACKAGE_NAME ${hierarchy_deb_libs})
  set(CPACK_DEBIAN_LIBS_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIBS_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
  set(CPACK_DEBIAN_LIBS_DESCRIPTION
"file and icon services for component-based desktop programs
hierarchy gives desktop programs built on a component runtime file streams
that read, write, seek and deliver lines, an icon holder that decodes XPM and
XBM icons into BMP-format blocks, path and file-system helpers, the X11 lock
and a version record.
.
This package holds the shared libraries: libhierarchy and its component
runtime, libhierarchy-runtime.")

  set(CPACK_DEBIAN_DEVEL_PACKAGE_NAME libhierarchy-dev)
  set(CPACK_DEBIAN_DEVEL_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVEL_PACKAGE_DEPENDS "${hierarchy_deb_libs} (= ${hierarchy_deb_version})")
  if(doc_package)
    set(CPACK_DEBIAN_DEVEL_PACKAGE_SUGGESTS "libhierarchy-doc")
  endif()
  set(CPACK_DEBIAN_DEVEL_DESCRIPTION
"file and icon services for component-based desktop programs - development
hierarchy gives desktop programs built on a component runtime file streams,
an icon holder for XPM and XBM icons, path and file-system helpers and
process services.
.
This package holds what programs are built with: the headers, the CMake
package (find_package(hierarchy)), the pkg-config file, the link libraries,
and the examples, which build against them, where they were built. The API
reference is in libhierarchy-doc.")

  if(doc_package)
    set(CPACK_DEBIAN_DOC_PACKAGE_NAME libhierarchy-doc)
    set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
    set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
    set(CPACK_DEBIAN_DOC_DESCRIPTION
"file and icon services for component-based desktop programs - API reference
hierarchy gives desktop programs built on a component runtime file streams,
an icon holder for XPM and XBM icons, path and file-system helpers and
process services.
.
This package holds the API reference in HTML, made from the headers: every
class and function with its results, errors, ownership and threading rules.")
  endif()

  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME hierarchy-icon)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
  # The tool holds the library itself (tools/icon/CMakeLists.txt says why): its
  # dependencies are those dpkg-shlibdeps finds, libhierarchy's package not among them.
  set(CPACK_DEBIAN_TOOLS_DESCRIPTION
"decode XPM and XBM icons into BMP and PNG files
hierarchy-icon decodes icons with libhierarchy, prints what it found (as text
or JSON), writes the image and mask blocks as BMP files, and draws previews
and contact sheets as PNG files.")

  include(CPack)
endfunction()
cmake_language(DEFER CALL hierarchy_debian_packages)
