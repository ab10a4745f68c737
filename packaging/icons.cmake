# velmora's icon 1, written from the program's own resource in the
# desktop's hicolor sizes and as a scalable SVG, so that the window and the
# desktop agree. Sizes the resource lacks are whole-number enlargements of
# the nearest smaller one, so the pels stay square.
find_package(PNG REQUIRED)
add_executable(velmora-icon-files icon_files.cpp ${CMAKE_SOURCE_DIR}/app/src/resources/app_icon.cpp)
target_include_directories(velmora-icon-files PRIVATE ${CMAKE_SOURCE_DIR}/app/src/resources)
target_link_libraries(velmora-icon-files PRIVATE velmora_window PNG::PNG)
set(VELMORA_ICON_SIZES 16 32 48 64 96 128 192 256)
set(VELMORA_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(VELMORA_ICON_FILES ${VELMORA_ICON_DIR}/scalable/velmora.svg)
foreach(size ${VELMORA_ICON_SIZES})
  list(APPEND VELMORA_ICON_FILES ${VELMORA_ICON_DIR}/${size}x${size}/velmora.png)
  install(FILES ${VELMORA_ICON_DIR}/${size}x${size}/velmora.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VELMORA_ICON_DIR}/scalable/velmora.svg DESTINATION share/icons/hicolor/scalable/apps)
add_custom_command(OUTPUT ${VELMORA_ICON_FILES}
  COMMAND velmora-icon-files ${VELMORA_ICON_DIR} ${VELMORA_ICON_SIZES}
  DEPENDS velmora-icon-files
  COMMENT "Writing velmora's icon as PNG and SVG files")
add_custom_target(velmora_icon_files ALL DEPENDS ${VELMORA_ICON_FILES})
