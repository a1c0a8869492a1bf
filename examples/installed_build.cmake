# Installed as the CMakeLists.txt of share/doc/hierarchy/examples: builds the examples
# against the installed library.
#
#   cmake -S <prefix>/share/doc/hierarchy/examples -B build -DCMAKE_PREFIX_PATH=<prefix>
#   cmake --build build
#   build/example_list_folder <prefix>/share/doc/hierarchy/examples
cmake_minimum_required(VERSION 3.20)
project(hierarchy_examples LANGUAGES CXX)

find_package(hierarchy 1 REQUIRED)
find_package(X11 REQUIRED)

include(${CMAKE_CURRENT_SOURCE_DIR}/examples.cmake)
foreach(example ${hierarchy_examples})
  add_executable(example_${example} ${example}.cpp)
  target_link_libraries(example_${example} PRIVATE hierarchy::hierarchy)
endforeach()
foreach(example ${hierarchy_examples_using_x11})
  target_link_libraries(example_${example} PRIVATE X11::X11)
endforeach()
