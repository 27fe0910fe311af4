# kvizor-exam-station: what makes a machine an exam station in one install.
# LightDM logs the account named in /etc/kvizor/station.conf into the exam
# session and offers no other; the X server, logind and the kernel keep the
# examinee at the station (no console switch or zap, no power or sleep keys,
# no SysRq). Every file that puts something in force lies outside /etc, so
# that removing the package (not only purging it) takes it out of force;
# station.conf, the one setting, is a conffile and is read through a link
# the package owns. Nothing is applied to the running system: the X server,
# logind and the kernel take the files at the next boot.
set(station_src ${CMAKE_SOURCE_DIR}/packaging/exam-station)
set(station_links ${CMAKE_BINARY_DIR}/exam-station-links)
file(MAKE_DIRECTORY ${station_links}/xsessions)
# The login screen lists the sessions of this folder only: the exam session.
file(CREATE_LINK ../../xsessions/kvizor-exam.desktop
     ${station_links}/xsessions/kvizor-exam.desktop SYMBOLIC)
file(CREATE_LINK /etc/kvizor/station.conf ${station_links}/61-kvizor-exam-station.conf SYMBOLIC)

install(FILES ${station_src}/lightdm.conf DESTINATION usr/share/lightdm/lightdm.conf.d
        RENAME 60-kvizor-exam-station.conf COMPONENT exam_station)
install(FILES ${station_links}/61-kvizor-exam-station.conf
        DESTINATION usr/share/lightdm/lightdm.conf.d COMPONENT exam_station)
install(FILES ${station_links}/xsessions/kvizor-exam.desktop
        DESTINATION usr/share/kvizor-exam-station/xsessions COMPONENT exam_station)
install(FILES ${station_src}/station.conf DESTINATION etc/kvizor COMPONENT exam_station)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/exam/xorg-exam.conf
        DESTINATION usr/share/X11/xorg.conf.d RENAME 50-kvizor-exam.conf COMPONENT exam_station)
install(FILES ${station_src}/logind.conf DESTINATION usr/lib/systemd/logind.conf.d
        RENAME kvizor-exam-station.conf COMPONENT exam_station)
# After systemd's own 50-default.conf, which turns some SysRq keys on.
install(FILES ${station_src}/sysctl.conf DESTINATION usr/lib/sysctl.d
        RENAME 90-kvizor-exam-station.conf COMPONENT exam_station)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${kvizor_docs}/changelog.gz
        DESTINATION usr/share/doc/kvizor-exam-station COMPONENT exam_station)

set(CPACK_DEBIAN_EXAM_STATION_PACKAGE_NAME kvizor-exam-station)
set(CPACK_DEBIAN_EXAM_STATION_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_EXAM_STATION_PACKAGE_DEPENDS "kvizor (= ${PROJECT_VERSION}), lightdm")
set(CPACK_DEBIAN_EXAM_STATION_PACKAGE_CONTROL_EXTRA ${station_src}/conffiles)
set(CPACK_DEBIAN_EXAM_STATION_PACKAGE_SECTION education)
set(CPACK_DEBIAN_EXAM_STATION_DESCRIPTION
    "Makes this machine an exam station of the Kvizor testing service
At start, LightDM logs the exam account named in /etc/kvizor/station.conf
into the exam-room session, in which the station is the only program, and
its login screen offers no other session. The X server lets nobody switch
to a text console or kill it with Ctrl+Alt+Backspace, logind ignores the
power, reboot, suspend and hibernate keys, and the kernel's SysRq keys are
off, all from the next boot.

Removing the package takes all of it out of force again. The exam account
itself is created by the organiser.")
