# Optimisation and debug levels of the default build type (RelWithDebInfo),
# which is what the test builds use. Most of a test run is compiling, and the
# cost of compiling is the optimiser and the debug information, so each kind
# of code gets only what it is built for:
#
# - The program code (every library and program outside tests/) keeps -O2 in
#   the plain build, because some of GCC's -Wall warnings (uninitialised
#   values, out-of-bounds accesses, overflowing string operations) come from
#   the analysis only the optimiser does; one build at -O2 keeps them honest.
#   The sanitizer and fuzzing builds run it at -O1, which is what they need to
#   run at a useful speed and is far cheaper to compile with instrumentation.
# - The test code (tests/) is compiled at -Og in the plain build, so that the
#   flow warnings still see it, and at -O0 in the sanitizer builds, where its
#   warnings have been had already.
# - Everything carries line tables only (-g1): enough for the sanitizers'
#   stack traces and a debugger's backtrace, without the type and variable
#   information that makes most of the object size and the link time. For a
#   session in a debugger, configure with -DCMAKE_BUILD_TYPE=Debug.
#
# They stand in for the cache's CMAKE_<LANG>_FLAGS_RELWITHDEBINFO and touch no
# other build type. Expects ZEL_SANITIZE and ZEL_FUZZ; sets
# ZEL_TEST_CXX_FLAGS_RELWITHDEBINFO, which tests/ puts in force for its own
# directory tree.
if(ZEL_SANITIZE STREQUAL "" AND NOT ZEL_FUZZ)
  set(zel_program_level -O2)
  set(zel_test_level -Og)
else()
  set(zel_program_level -O1)
  set(zel_test_level -O0)
endif()
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${zel_program_level} -g1 -DNDEBUG")
endforeach()
set(ZEL_TEST_CXX_FLAGS_RELWITHDEBINFO "${zel_test_level} -g1 -DNDEBUG")
