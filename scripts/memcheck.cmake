# Runs the CTest suite of a build folder under valgrind's memcheck, with CTest's own memory
# check, each test on its own and in parallel: the run fails on any test that fails and on
# any memory error or definite or indirect leak, also in a test that CTest judges by its
# output alone (there valgrind's exit code is not looked at, so plain `ctest -T memcheck`
# would pass it; the defect count of ctest_memcheck is what catches it). Tests labelled
# no-valgrind (they fork with resource limits, or are too slow under valgrind) and disabled
# tests are left out; the other test properties (environment, working folder, timeouts,
# skips, locks) hold as in any ctest run, which a runner of our own would have to copy one
# by one. On failure the valgrind report of each test that has one is printed; all of them
# stay in BUILD_DIR/Testing/Temporary/MemoryChecker.<n>.log, where <n> is the test's number,
# and CTest sums up the defects by kind.
#
#   xvfb-run -a ctest -V -S scripts/memcheck.cmake -DBUILD_DIR=build   (a plain build)
#
# Optional: -DJOBS=N parallel tests (default: the number of processors), -DTIMEOUT=S seconds
# for a test that sets none (default 900), -DFILTER=REGEX the names of the tests to run.
cmake_minimum_required(VERSION 3.24)

if(NOT BUILD_DIR)
  message(FATAL_ERROR "usage: ctest -V -S scripts/memcheck.cmake -DBUILD_DIR=<plain build>")
endif()
get_filename_component(CTEST_BINARY_DIRECTORY "${BUILD_DIR}" ABSOLUTE)
get_filename_component(CTEST_SOURCE_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT EXISTS "${CTEST_BINARY_DIRECTORY}/CTestTestfile.cmake")
  message(FATAL_ERROR "memcheck: ${CTEST_BINARY_DIRECTORY} is not a build folder with tests")
endif()
if(NOT JOBS)
  cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
if(NOT TIMEOUT)
  set(TIMEOUT 900)
endif()

find_program(CTEST_MEMORYCHECK_COMMAND valgrind)
if(NOT CTEST_MEMORYCHECK_COMMAND)
  message(FATAL_ERROR "memcheck: valgrind is not installed")
endif()
set(CTEST_MEMORYCHECK_TYPE Valgrind)
# -q keeps the report of a clean test empty; the exit code fails the test itself.
set(CTEST_MEMORYCHECK_COMMAND_OPTIONS "-q --tool=memcheck --leak-check=full --error-exitcode=1 \
--errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect --track-origins=yes")
set(CTEST_TEST_TIMEOUT ${TIMEOUT})

set(logs "${CTEST_BINARY_DIRECTORY}/Testing/Temporary")
file(GLOB old_reports "${logs}/MemoryChecker.*.log")
if(old_reports)
  file(REMOVE ${old_reports})
endif()

ctest_start(Experimental QUIET)
set(selection EXCLUDE_LABEL no-valgrind)
if(FILTER)
  list(APPEND selection INCLUDE "${FILTER}")
endif()
ctest_memcheck(${selection} PARALLEL_LEVEL ${JOBS} RETURN_VALUE failed DEFECT_COUNT defects
  CAPTURE_CMAKE_ERROR errors)

# One report per test run, empty when clean; none means no test ran.
file(GLOB reports "${logs}/MemoryChecker.*.log")
if(NOT reports)
  message(FATAL_ERROR "memcheck: no test ran")
endif()
if(failed OR defects OR NOT errors EQUAL 0)
  foreach(report IN LISTS reports)
    file(READ "${report}" text LIMIT 8000)
    if(text)
      string(REGEX REPLACE ".*MemoryChecker\\.([0-9]+)\\.log$" "\\1" number "${report}")
      message("memcheck: valgrind's report of test #${number} (${report}):\n${text}")
    endif()
  endforeach()
  set(what "")
  if(failed)
    set(what "failed tests (above), ")
  endif()
  message(FATAL_ERROR "memcheck: FAILED: ${what}${defects} memory defects")
endif()
message("memcheck: every test clean")
