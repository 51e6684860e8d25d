# clock_add_test(NAME name LABELS label... TIMEOUT seconds
#                [NEEDS tool...] [ENVIRONMENT var=value...] COMMAND command...)
#
# A test with its labels and time limit. Each tool NEEDS names is looked for
# on the PATH (chronyd in .deps/ too; python3-xlib is Python's Xlib module,
# Debian's seen from any Python as the tests see it);
# when one is missing, the test is still listed but only reports itself
# skipped, with the reason.
function(clock_find_tool tool result)
  if(tool STREQUAL "python3-xlib")
    set(${result} FALSE PARENT_SCOPE)
    if(Python3_EXECUTABLE)
      execute_process(COMMAND ${Python3_EXECUTABLE} -c
                      "import sys; sys.path.append('/usr/lib/python3/dist-packages'); import Xlib"
                      RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
      if(NOT failed)
        set(${result} TRUE PARENT_SCOPE)
      endif()
    endif()
    return()
  endif()
  string(MAKE_C_IDENTIFIER "CLOCK_TOOL_${tool}" variable)
  find_program(${variable} ${tool}
               HINTS ${PROJECT_SOURCE_DIR}/.deps/chrony/usr/sbin /usr/sbin)
  if(${variable})
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(clock_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "" "NAME;TIMEOUT" "LABELS;NEEDS;ENVIRONMENT;COMMAND")
  set(missing)
  foreach(tool IN LISTS T_NEEDS)
    clock_find_tool(${tool} found)
    if(NOT found)
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing_text)
    add_test(NAME ${T_NAME}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/skipped "not found: ${missing_text}")
    message(STATUS "${T_NAME}: skipped, not found: ${missing_text}")
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
    # The tests' shared Python modules, for a script wherever it lies.
    set(environment ${T_ENVIRONMENT} PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/x11)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
                       SKIP_RETURN_CODE 77)
endfunction()

# The path of a tool clock_add_test found.
function(clock_tool_path tool result)
  string(MAKE_C_IDENTIFIER "CLOCK_TOOL_${tool}" variable)
  set(${result} ${${variable}} PARENT_SCOPE)
endfunction()
