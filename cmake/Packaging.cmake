# Debian package: the station and the demo banks in /opt/kvizor, a start
# script and kvizor-tool on the path, a desktop entry and an icon. Paths are
# relative to the packaging prefix "/".
set(KVIZOR_HOME opt/kvizor)
if(TARGET kvizor)
  install(PROGRAMS $<TARGET_FILE:kvizor> DESTINATION ${KVIZOR_HOME})
endif()
if(TARGET kvizor-tool)
  install(PROGRAMS $<TARGET_FILE:kvizor-tool> DESTINATION usr/bin)
endif()
# The demo banks are built beside the program; take whatever is there.
install(CODE "file(GLOB banks \"${CMAKE_BINARY_DIR}/bin/*.tst\")
  file(INSTALL \${banks} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${KVIZOR_HOME}\")")
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/kvizor-launch.sh DESTINATION usr/bin RENAME kvizor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kvizor.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/launcher/logo.xpm
        DESTINATION usr/share/pixmaps RENAME kvizor.xpm)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvizor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_CONTACT "Kvizor team <kvizor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Examinee's station of a computer-based testing service")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
