# The packages: on Linux a .deb (its dependencies from dpkg-shlibdeps) and a
# .tar.gz; on Windows a .zip with clock.exe, a short README and the licence.
#   cmake --build BUILD --target package
set(CLOCK_PUBLIC_URL "https://example.org/sntp-clock" CACHE STRING
    "Where the clock is published: the metainfo's homepage and screenshot")
# AppStream wants a reverse-DNS id of a domain the publisher holds; the
# desktop entry keeps its own name (the metainfo's launchable).
set(CLOCK_APPSTREAM_ID "org.example.sntp_clock" CACHE STRING
    "The AppStream component id: reverse DNS of the publisher's domain")
set(CLOCK_PACKAGE_CONTACT "SNTP Clock developers <sntp-clock@example.org>" CACHE STRING
    "The packages' maintainer")

set(CPACK_PACKAGE_NAME sntp-clock)
set(CPACK_PACKAGE_VENDOR "The SNTP Clock developers")
set(CPACK_PACKAGE_CONTACT ${CLOCK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock corrected against an internet time server by SNTP")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES TRUE)

if(WIN32)
  # With Windows' line ends, which Notepad before Windows 10 needs.
  configure_file(${PROJECT_SOURCE_DIR}/res/README-windows.txt ${PROJECT_BINARY_DIR}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/res/Qarn.sample.txt ${PROJECT_BINARY_DIR}/Qarn.sample.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
                ${PROJECT_BINARY_DIR}/Qarn.sample.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  include(GNUInstallDirs)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
                ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/res/Qarn.sample.txt
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sntp-clock)
  # Compressed as Debian's policy asks: gzip -9, without a name or a time.
  find_program(GZIP gzip REQUIRED)
  foreach(page changelog sntp-clock.1)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${page}.gz
                       COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/${page}
                               > ${PROJECT_BINARY_DIR}/${page}.gz
                       DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page} VERBATIM)
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz
                                                ${PROJECT_BINARY_DIR}/sntp-clock.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sntp-clock)
  install(FILES ${PROJECT_BINARY_DIR}/sntp-clock.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The extended description, under the synopsis above.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A small window showing the local standard time of day in large\ncharacters, corrected without changing the system clock, with the date\nin a tooltip and alarms from a text file.")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CLOCK_PUBLIC_URL})
  # Japanese glyphs for the title and the tooltip, Qt's Wayland plugin, and
  # the system's trust store, which checks NTS servers' certificates.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "fonts-ipafont-gothic | fonts-noto-cjk, qt6-wayland, ca-certificates")
  # Qt's private native interface, which the Wayland face output reads,
  # holds for the one Qt version it was built against.
  if(CLOCK_PRESENTATION_BUILT)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-abi (= ${Qt6Gui_VERSION})")
  endif()
endif()
include(CPack)
