# Shared by the self-tests of the structure checks: runs a check over a tree
# that breaks the rule, and expects exactly the listed lines reported.
#
#   expect_reported(<pattern> <what> <expected lines...> COMMAND <check...>)
#
# <pattern> picks the report lines out of the check's output; <what> names
# them in the messages ("faults", "holds").
function(expect_reported pattern what)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMMAND")
  set(expected ${arg_UNPARSED_ARGUMENTS})
  execute_process(
    COMMAND ${arg_COMMAND}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(report "${out}${err}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree that breaks the rule:\n${report}")
  endif()

  string(REGEX MATCHALL "${pattern}" found "${report}")
  foreach(line IN LISTS expected)
    set(hit OFF)
    foreach(f IN LISTS found)
      string(FIND "${f}" "${line}" at)
      if(at EQUAL 0)
        set(hit ON)
      endif()
    endforeach()
    if(NOT hit)
      message(SEND_ERROR "not reported: ${line}")
    endif()
  endforeach()
  list(LENGTH expected n_expected)
  list(LENGTH found n_found)
  if(NOT n_found EQUAL n_expected)
    message(SEND_ERROR "${n_found} ${what} reported, ${n_expected} expected:\n${report}")
  endif()
endfunction()
