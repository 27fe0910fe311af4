# What Debian's own checker (lintian) expects of the package beside its
# programs: a manual page for every command on the path, each made from one
# text source (the tool's --help comes from the same source), the copyright,
# the changelog, an extended description, a maintainer address, and the
# checker's overrides, each with its reason (packaging/debian/).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(kvizor_docs ${CMAKE_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${kvizor_docs})
set(kvizor_doc_files)
foreach(page kvizor kvizor-tool kvizor-session)
  set(source ${CMAKE_SOURCE_DIR}/packaging/man/${page}.txt)
  if(page STREQUAL "kvizor-session")
    set(source ${CMAKE_SOURCE_DIR}/packaging/exam/${page}.txt)
  endif()
  add_custom_command(OUTPUT ${kvizor_docs}/${page}.1.gz
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/man-page.py roff ${source}
            ${PROJECT_VERSION} ${kvizor_docs}/${page}.1
    COMMAND gzip -9nf ${kvizor_docs}/${page}.1
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/scripts/man-page.py
    COMMENT "Manual page of ${page}")
  install(FILES ${kvizor_docs}/${page}.1.gz DESTINATION usr/share/man/man1)
  list(APPEND kvizor_doc_files ${kvizor_docs}/${page}.1.gz)
endforeach()
add_custom_command(OUTPUT ${kvizor_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
          ${kvizor_docs}/changelog
  COMMAND gzip -9nf ${kvizor_docs}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(kvizor_package_docs ALL DEPENDS ${kvizor_doc_files} ${kvizor_docs}/changelog.gz)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${kvizor_docs}/changelog.gz
        DESTINATION usr/share/doc/kvizor)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides
        DESTINATION usr/share/lintian/overrides RENAME kvizor)

set(CPACK_PACKAGE_CONTACT "Kvizor developers <kvizor-dev@kvizor.example.org>")
# Lines are kept under 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Examinees take a computer-based test at the station one after another:
they log in, register, answer a questionnaire, take a timed test of picture
tasks and see their result. Every step is saved to a protocol file, from
which an interrupted session resumes on the same station.

The package holds the station with three demonstration test banks, the
kvizor-tool companion with which authors build test banks and organisers
check banks, follow a room and collect results, and an exam-room session in
which the station is the only program on the screen.")

# The shipped programs resolve every symbol at start, so their relocation
# tables can be made read-only whole (lintian: hardening-no-bindnow).
target_link_options(kvizor PRIVATE -Wl,-z,now)
target_link_options(kvizor-tool PRIVATE -Wl,-z,now)
