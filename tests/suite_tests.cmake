# Read by ctest (a TEST_INCLUDE_FILES entry written by the top CMakeLists.txt): adds one test per test suite of
# the GoogleTest program `suite_exe`, all of the suite's tests run in one process. The suites are listed by the
# program itself (--gtest_list_tests) when it is newer than the list kept in `suite_list`.
# In: suite_exe, suite_dir (working folder), suite_list, suite_prefix (test name prefix), suite_env, suite_timeout.
if(NOT EXISTS "${suite_exe}")
  add_test("${suite_prefix}NOT_BUILT" "${suite_prefix}NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${suite_list}" OR NOT "${suite_list}" IS_NEWER_THAN "${suite_exe}")
  execute_process(COMMAND "${suite_exe}" --gtest_list_tests WORKING_DIRECTORY "${suite_dir}" TIMEOUT 60
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${suite_exe} --gtest_list_tests failed (${status}):\n${listed}\n${errors}")
  endif()
  # A suite is a line of its own, not indented, ending in a dot (a typed suite's comment may follow).
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." lines "${listed}")
  set(suites "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n?(.*)\\.$" "\\1" suite "${line}")
    list(APPEND suites "${suite}")
  endforeach()
  list(REMOVE_DUPLICATES suites)
  file(WRITE "${suite_list}" "${suites}")
endif()
file(READ "${suite_list}" suites)
foreach(suite IN LISTS suites)
  set(name "${suite_prefix}${suite}.*")
  add_test("${name}" "${suite_exe}" "--gtest_filter=${suite}.*" --gtest_also_run_disabled_tests)
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${suite_dir}" ENVIRONMENT "${suite_env}"
    TIMEOUT "${suite_timeout}")
endforeach()
