# Manual pages from the scdoc sources in man/, compressed as Debian keeps
# them, dated by the release (SOURCE_DATE_EPOCH, else the changelog's last
# entry) so that two builds give the same files.
find_program(SCDOC scdoc REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VELMORA_RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" release_date "${trailer}")
  execute_process(COMMAND date -u -d "${release_date}" +%s
    OUTPUT_VARIABLE VELMORA_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)

set(VELMORA_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
set(VELMORA_MAN_PAGES)
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.scd)
foreach(source ${sources})
  get_filename_component(page ${source} NAME_WLE)  # velmora-cli.1
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  set(output ${VELMORA_MAN_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELMORA_RELEASE_EPOCH}
      sh -c "${SCDOC} < \"$0\" | gzip -9n > \"$1\"" ${source} ${output}
    DEPENDS ${source}
    COMMENT "Writing the manual page ${page}"
    VERBATIM)
  list(APPEND VELMORA_MAN_PAGES ${output})
  install(FILES ${output} DESTINATION share/man/man${section})
endforeach()
add_custom_target(velmora_manual_pages ALL DEPENDS ${VELMORA_MAN_PAGES})

# Every option and command that a program's --help names is in its page.
add_test(NAME manual_pages_test
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/manual_pages_test.sh ${VELMORA_BIN_DIR} ${VELMORA_MAN_DIR})
