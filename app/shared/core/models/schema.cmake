# The entry schema: enumeration tables and record classes generated at build
# time from the committed data in schema/, the runtime that reads, writes and
# searches them, and the schema's date-time.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The generator writes one header per record; the list follows the data files.
file(GLOB korvane_schema_record_data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/schema/records/*.json)
set(korvane_schema_generated ${CMAKE_BINARY_DIR}/generated/schema)
set(korvane_schema_enum_outputs
  ${korvane_schema_generated}/schema_enums.h
  ${korvane_schema_generated}/schema_enums_fwd.h)
set(korvane_schema_record_outputs
  ${korvane_schema_generated}/records_fwd.h
  ${korvane_schema_generated}/records.h
  ${korvane_schema_generated}/record_tables.cpp)
foreach(data IN LISTS korvane_schema_record_data)
  get_filename_component(record ${data} NAME_WE)
  string(REGEX REPLACE "([A-Z]+)([A-Z][a-z])" "\\1_\\2" header ${record})
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" header ${header})
  string(TOLOWER ${header} header)
  list(APPEND korvane_schema_record_outputs ${korvane_schema_generated}/records/${header}.h)
endforeach()

add_custom_command(
  OUTPUT ${korvane_schema_enum_outputs} ${korvane_schema_record_outputs}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/schema/generate.py
          --schema ${PROJECT_SOURCE_DIR}/schema
          --output ${korvane_schema_generated}
  DEPENDS ${PROJECT_SOURCE_DIR}/schema/generate.py ${PROJECT_SOURCE_DIR}/schema/generate_records.py
          ${PROJECT_SOURCE_DIR}/schema/enumerations.json ${korvane_schema_record_data}
  COMMENT "Generating the entry schema"
  VERBATIM)

add_library(korvane-schema-enums STATIC
  ${CMAKE_CURRENT_LIST_DIR}/schema/enum_runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/timestamp.cpp
  ${korvane_schema_enum_outputs})
# Generated headers are included as "schema/schema_enums.h", "schema/records/connection.h" ...
target_include_directories(korvane-schema-enums PUBLIC ${PROJECT_SOURCE_DIR}/app ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(korvane-schema-enums PUBLIC nlohmann_json::nlohmann_json)
set_target_properties(korvane-schema-enums PROPERTIES AUTOMOC OFF)
korvane_app_library(korvane-schema-enums)

add_library(korvane-schema-records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/schema/record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/record_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/record_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/model_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema/credential_target.cpp
  ${korvane_schema_record_outputs})
target_link_libraries(korvane-schema-records PUBLIC korvane-schema-enums korvane-core Qt6::Core)
set_target_properties(korvane-schema-records PROPERTIES AUTOMOC OFF)
korvane_app_library(korvane-schema-records)
