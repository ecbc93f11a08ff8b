# The entry schema's enumerations: tables generated at build time from the
# committed data in schema/, the runtime that reads and writes them, and the
# schema's date-time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(korvane_schema_generated ${CMAKE_BINARY_DIR}/generated/schema)
set(korvane_schema_enum_headers
  ${korvane_schema_generated}/schema_enums.h
  ${korvane_schema_generated}/schema_enums_fwd.h)
add_custom_command(
  OUTPUT ${korvane_schema_enum_headers}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/schema/generate.py
          --data ${PROJECT_SOURCE_DIR}/schema/enumerations.json
          --output ${korvane_schema_generated}
  DEPENDS ${PROJECT_SOURCE_DIR}/schema/generate.py ${PROJECT_SOURCE_DIR}/schema/enumerations.json
  COMMENT "Generating the entry-schema enumerations"
  VERBATIM)

add_library(korvane-schema-enums STATIC
  ${CMAKE_CURRENT_LIST_DIR}/schema/enum_runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/timestamp.cpp
  ${korvane_schema_enum_headers})
# Generated headers are included as "schema/schema_enums.h".
target_include_directories(korvane-schema-enums PUBLIC ${PROJECT_SOURCE_DIR}/app ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(korvane-schema-enums PUBLIC nlohmann_json::nlohmann_json)
set_target_properties(korvane-schema-enums PROPERTIES AUTOMOC OFF)
korvane_app_library(korvane-schema-enums)
