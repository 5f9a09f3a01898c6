# Runs the flag check over two small trees: flags/fail, where each listed
# line gives back by hand a hold taken in the same block (itself, or through
# a scope exit that does nothing else), and flags/pass, which holds only near
# misses (locals, states kept between calls, holds split over blocks or
# cases, holds given to scopes, scope exits that do more or put back a saved
# value, look-alikes in comments, literals and macros). Files under rtl/, tests/ and folders
# outside the table hold the pattern too and must not be reported.
#
#   cmake -DPYTHON=<python3> -DCHECKER=<check_flag_scopes.py> -P CheckFlagScopesSelfTest.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectReported.cmake)
set(expected
  "controls/win/Spin.h:9: FChanging: set to true at line 7 "
  "net/Proxy.cpp:7: FLoading: set to true at line 5 "
  "net/Proxy.cpp:13: FBypass: set to true at line 11 "
  "net/Proxy.cpp:21: FBusy: set to true at line 19 "
  "net/Proxy.cpp:28: FDepth: raised at line 26 "
  "net/Proxy.cpp:31: FLevel: raised at line 29 "
  "net/Proxy.cpp:34: FNest: raised at line 32 "
  "net/Proxy.cpp:40: S.IsDrawing: set to true at line 38 "
  "net/Proxy.cpp:43: List: BeginUpdate() at line 41 "
  "net/Proxy.cpp:46: this: BeginUpdate() at line 44 "
  "net/Proxy.cpp:54: FDepth: raised at line 52 "
  "net/Session.cpp:7: FConnecting: set to true at line 6 "
  "net/Session.cpp:13: FHanding: raised at line 12 "
  "net/Session.cpp:19: List: BeginUpdate() at line 18 "
  "net/Session.cpp:21: State.Parsing: set to true at line 20 ")

expect_reported("[^\n]*:[0-9]+: [^\n]*by hand[^\n]*" holds ${expected}
  COMMAND ${PYTHON} ${CHECKER} ${CMAKE_CURRENT_LIST_DIR}/flags/fail)

execute_process(
  COMMAND ${PYTHON} ${CHECKER} ${CMAKE_CURRENT_LIST_DIR}/flags/pass
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the check refused a tree without flags held by hand:\n${out}${err}")
endif()
