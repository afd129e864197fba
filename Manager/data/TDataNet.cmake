# The management program's network data module: its links to the relay and the station server.
add_library(kvlmanager_net STATIC
  EventStatusWait.cpp EventStatusWait.h
  TDataNet.cpp TDataNet.h
)
target_include_directories(kvlmanager_net PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kvlmanager_net PUBLIC kvl_link kvl_util Qt6::Core)

kvl_add_test(NAME kvlmanager_net_tests
  SOURCES tests/TDataNetTest.cpp
  LIBS kvlmanager_net)
