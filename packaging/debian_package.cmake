# The Debian package (`make package`): CPack's DEB generator over the
# install rules, with what Debian's policy asks of a package's own files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@lists.velmora.org>")
# The summary, then the long description wrapped for `apt show`.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"fetch, view and save pictures from serial digital still cameras
Velmora fetches pictures from Tarq, Zolk and Wemb cameras over an RS-232
line, shows them as thumbnails and full pictures and saves them as BMP
files. It also reads the cameras' native picture files (.QPX).
.
The package also holds velmora-cli, which fetches and converts pictures
from the command line, and camera simulators to try everything without
a camera.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries live in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${CMAKE_BINARY_DIR}/lib ${CMAKE_BINARY_DIR}/lib/velmora)
# Loaded at run time, so the library scan cannot see them: Qt's X platform
# plug-in and the window layer's font file, which holds the Japanese glyphs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
# Qt's own dialog texts (buttons, file dialogs) in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Directories that the package owns are created 0755 whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's own files for the package's documentation folder.
find_program(GZIP gzip REQUIRED)
set(VELMORA_DEBIAN_DOC ${CMAKE_CURRENT_BINARY_DIR}/debian)
add_custom_command(OUTPUT ${VELMORA_DEBIAN_DOC}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_DEBIAN_DOC}
  COMMAND ${GZIP} -9n < ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog > ${VELMORA_DEBIAN_DOC}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(velmora_debian_changelog ALL DEPENDS ${VELMORA_DEBIAN_DOC}/changelog.gz)
install(FILES debian/copyright ${VELMORA_DEBIAN_DOC}/changelog.gz DESTINATION share/doc/velmora)

set(CPACK_VELMORA_RELEASE_EPOCH ${VELMORA_RELEASE_EPOCH})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/finish_package.cmake)
include(CPack)
