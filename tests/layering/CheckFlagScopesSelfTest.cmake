# Runs the flag check over two small trees: flags/fail, where each listed
# line gives back by hand a hold taken in the same block (itself, or through
# a scope exit that does nothing else or calls a one-line method that does
# only that): a flag set to true or to a computed value and cleared, a
# counter raised and lowered, an update, a value saved, changed and put
# back, a tree view's state entered and left. flags/pass holds only near
# misses (locals, states kept between calls, holds split over blocks or
# cases, holds given to scopes, scope exits and methods that do more, a
# saved value put back unchanged, states entered under a condition, braced
# lists as arguments, look-alikes in comments, literals and macros). Files
# under rtl/, tests/ and folders outside the table hold the pattern too and
# must not be reported.
#
#   cmake -DPYTHON=<python3> -DCHECKER=<check_flag_scopes.py> -P CheckFlagScopesSelfTest.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectReported.cmake)
set(expected
  "controls/win/Spin.h:9: FChanging: set to true at line 7 "
  "controls/win/Spin.h:14: FDrawing: set to true at line 13 "
  "net/Proxy.cpp:7: FLoading: set to true at line 5 "
  "net/Proxy.cpp:13: FBypass: set to true at line 11 "
  "net/Proxy.cpp:21: FBusy: set to true at line 19 "
  "net/Proxy.cpp:28: FDepth: raised at line 26 "
  "net/Proxy.cpp:31: FLevel: raised at line 29 "
  "net/Proxy.cpp:34: FNest: raised at line 32 "
  "net/Proxy.cpp:40: S.IsDrawing: set to true at line 38 "
  "net/Proxy.cpp:43: List: BeginUpdate() at line 41 "
  "net/Proxy.cpp:46: this: BeginUpdate() at line 44 "
  "net/Proxy.cpp:52: FReplacing: set at line 50 "
  "net/Proxy.cpp:56: FName: saved and changed at line 54 "
  "net/Proxy.cpp:60: Canvas.Pen.Style: saved and changed at line 58 "
  "net/Proxy.cpp:63: tsSizing: entered at line 61 "
  "net/Proxy.cpp:71: FDepth: raised at line 69 "
  "net/Session.cpp:7: FConnecting: set to true at line 6 "
  "net/Session.cpp:13: FHanding: raised at line 12 "
  "net/Session.cpp:23: FStopping: raised at line 22 "
  "net/Session.cpp:29: FReplacing: set at line 28 "
  "net/Session.cpp:32: FDepth: saved and changed at line 31 "
  "net/Session.cpp:38: tsPainting: entered at line 37 "
  "net/Session.cpp:44: List: BeginUpdate() at line 43 "
  "net/Session.cpp:46: State.Parsing: set to true at line 45 ")

expect_reported("[^\n]*:[0-9]+: [^\n]*by hand[^\n]*" holds ${expected}
  COMMAND ${PYTHON} ${CHECKER} ${CMAKE_CURRENT_LIST_DIR}/flags/fail)

execute_process(
  COMMAND ${PYTHON} ${CHECKER} ${CMAKE_CURRENT_LIST_DIR}/flags/pass
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the check refused a tree without flags held by hand:\n${out}${err}")
endif()
