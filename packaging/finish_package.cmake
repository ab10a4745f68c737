# Run by CPack on the package it made. CPack calls ldconfig from postinst
# and postrm whenever a library lies anywhere below /usr/lib, although the
# loader never searches Velmora's private folder; the package is built again
# here without those scripts, with dpkg-deb dating every entry by the
# release (SOURCE_DATE_EPOCH), so that two builds give the same bytes.
foreach(deb ${CPACK_PACKAGE_FILES})
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CPACK_VELMORA_RELEASE_EPOCH}
      dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
