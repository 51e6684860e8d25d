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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES TRUE)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/res/README-windows.txt DESTINATION . RENAME README.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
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
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sntp-clock)
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "${PROJECT_DESCRIPTION}\n A small window showing the local time of day in large characters,\n corrected against a time server by SNTP without changing the system\n clock, with the date in a tooltip and alarms from a text file.")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CLOCK_PUBLIC_URL})
  # Japanese glyphs for the title and the tooltip.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk")
endif()
include(CPack)
