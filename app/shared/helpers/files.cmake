# File chores shared by the views: document kinds, sizes, the file picker with
# upload, downloads into a chosen folder and private temporary files.
add_library(korvane-files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/attachment_upload_seams.h
  ${CMAKE_CURRENT_LIST_DIR}/file_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_helper.h
  ${CMAKE_CURRENT_LIST_DIR}/background_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/background_utils.h
  ${CMAKE_CURRENT_LIST_DIR}/private_temp_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/private_temp_file.h
)
target_include_directories(korvane-files PUBLIC ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(korvane-files
  PUBLIC korvane-core korvane-schema-enums Qt6::Core QCoro6::Core
  PRIVATE korvane-log korvane-app-settings Qt6::Widgets)
korvane_app_library(korvane-files)
