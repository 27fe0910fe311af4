# Debian package: the station and the demo banks in /opt/kvizor, a start
# script and kvizor-tool on the path, a desktop entry and an icon. Paths are
# relative to the packaging prefix "/".
#
# A second package from the same build, kvizor-exam-station, makes a machine
# an exam station (cmake/ExamStationPackage.cmake); whatever is installed
# without naming a component goes into kvizor.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME kvizor)
set(KVIZOR_HOME opt/kvizor)
find_program(KVIZOR_STRIP NAMES strip REQUIRED)
# The installed programs are stripped as a distribution ships them. The
# station's integrity trailer covers every byte before it, so it is appended
# anew after stripping; a trailer appended before would be cut off or go
# stale.
install(CODE "
  set(home \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KVIZOR_HOME}\")
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin\")
  file(MAKE_DIRECTORY \${home} \${bin})
  execute_process(COMMAND ${KVIZOR_STRIP} --strip-unneeded -R .comment $<TARGET_FILE:kvizor> -o \${home}/kvizor
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND $<TARGET_FILE:kvizor-tool> trailer-add \${home}/kvizor
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${KVIZOR_STRIP} --strip-unneeded -R .comment
                          $<TARGET_FILE:kvizor-tool>
                          -o \${bin}/kvizor-tool
                  COMMAND_ERROR_IS_FATAL ANY)
  message(STATUS \"Stripped, station trailer appended: \${home}/kvizor\")")
# The demo banks are built beside the program; take whatever is there.
install(CODE "file(GLOB banks \"${CMAKE_BINARY_DIR}/bin/*.tst\")
  file(INSTALL \${banks} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${KVIZOR_HOME}\")")
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/kvizor-launch.sh DESTINATION usr/bin RENAME kvizor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kvizor.desktop DESTINATION usr/share/applications)
# The exam-room session the display manager offers. It checks the window
# manager's configuration against the checksum taken here.
set(kvizor_openbox_rc ${CMAKE_SOURCE_DIR}/packaging/exam/openbox-exam.xml)
file(SHA256 ${kvizor_openbox_rc} KVIZOR_OPENBOX_RC_SHA256)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kvizor_openbox_rc})
configure_file(${CMAKE_SOURCE_DIR}/packaging/exam/kvizor-session.in
               ${CMAKE_BINARY_DIR}/packaging/kvizor-session @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kvizor-session DESTINATION usr/bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/exam/kvizor-exam.desktop DESTINATION usr/share/xsessions)
install(FILES ${kvizor_openbox_rc}
              ${CMAKE_SOURCE_DIR}/packaging/exam/xorg-exam.conf DESTINATION usr/share/kvizor)
# The session's settings, all commented out; a conffile, so that an upgrade
# keeps the organiser's edits.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/exam/session.conf DESTINATION etc/kvizor)
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/exam/conffiles)
install(FILES ${CMAKE_SOURCE_DIR}/resources/launcher/logo.xpm
        DESTINATION usr/share/pixmaps RENAME kvizor.xpm)

include(${CMAKE_CURRENT_LIST_DIR}/PackageDocs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ExamStationPackage.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvizor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
# Each package's description starts with its own synopsis line; a common
# summary would be put in front of both.
set(CPACK_DEBIAN_KVIZOR_DESCRIPTION
    "Examinee's station of a computer-based testing service\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The exam-room session needs a window manager and the X tools it sets the
# server up with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fonts-dejavu-core, openbox, x11-xkb-utils, x11-xserver-utils, x11-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_KVIZOR_PACKAGE_NAME kvizor)
include(CPack)
