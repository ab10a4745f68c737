# The desktop entry, its launcher and the AppStream data, one id for both.
set(VELMORA_APP_ID org.velmora.velmora)
# The launcher is for the menu, not for a shell, so it stays with the
# private files.
install(PROGRAMS velmora-desktop DESTINATION ${VELMORA_PRIVATE_DIR})
install(FILES ${VELMORA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# The desktop entry names the launcher by its installed path, which is known
# only when the files are installed (a package installs under /usr).
install(CODE "
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/${VELMORA_APP_ID}.desktop\")
  file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/${VELMORA_APP_ID}.desktop.in\" text)
  string(REPLACE \"@LAUNCHER@\" \"\${CMAKE_INSTALL_PREFIX}/${VELMORA_PRIVATE_DIR}/velmora-desktop\" text \"\${text}\")
  message(STATUS \"Installing: \${entry}\")
  file(WRITE \"\${entry}\" \"\${text}\")
")

# The installed entry and AppStream data as the desktop's own validators
# read them.
add_test(NAME desktop_entry_test
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/desktop_entry_test.sh ${CMAKE_BINARY_DIR})
