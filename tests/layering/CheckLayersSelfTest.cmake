# Runs the layering check over a small tree (data/) in which each listed line
# crosses the layers in one way, and expects exactly those lines reported
# (a system header that shares a folder's name, <net/if.h>, is not one).
#
#   cmake -DCHECKER=<CheckLayers.cmake> -P CheckLayersSelfTest.cmake
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectReported.cmake)
set(expected
  "app/core/Scan.cpp:4: #include \"treeview/Tree.h\": app/core/ may not use treeview/"
  "controls/Spin.cpp:2: #include \"vcl/Classes.h\": controls/ may not use vcl/"
  "net/Climb.cpp:2: #include \"../xml/Xml.h\": climbs out"
  "net/Direct_win.cpp:1: #include <windows.h>: includes <windows.h> itself"
  "net/Sock.cpp:1: #include \"rtl/Win32.h\": a portable file includes a Windows header"
  "net/Sock.cpp:2: #include <WinSock2.h>: a portable file includes a Windows header"
  "tests/treeview/TreeTest.cpp:5: #include \"tests/net/Fake.h\": names a folder it may not use"
  "tests/treeview/TreeTest.cpp:6: #include \"vcl/Classes.h\": treeview/ may not use vcl/"
  "treeview/Tree.cpp:3: #include \"vcl/Classes.h\": treeview/ may not use vcl/"
  "treeview/Tree.cpp:4: #include <vcl/Classes.h>: treeview/ may not use vcl/")

expect_reported("[^\n]*:[0-9]+: #include [^\n]*" faults ${expected}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/data -P ${CHECKER})
