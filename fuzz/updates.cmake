# The update feed comes from a server; the environment file and its flag list
# ship with the build but are read by hand-written parsers.
korvane_add_fuzzer(appcast_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/updates/appcast_fuzz.cpp LIBRARIES korvane-updates)
korvane_add_fuzzer(feature_flags_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/updates/feature_flags_fuzz.cpp
                   LIBRARIES korvane-updates)
