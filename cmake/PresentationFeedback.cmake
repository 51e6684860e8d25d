# Wayland's presentation feedback, where the build finds what it needs:
# Qt's private native interface gives the window's wl_surface. Sets
# CLOCK_PRESENTATION_BUILT, and for the build WAYLAND_SCANNER and
# CLOCK_PRESENTATION_XML.
set(CLOCK_PRESENTATION_FEEDBACK AUTO CACHE STRING
    "Wayland presentation feedback: ON, OFF, or AUTO (when its libraries are found)")
set_property(CACHE CLOCK_PRESENTATION_FEEDBACK PROPERTY STRINGS AUTO ON OFF)
set(CLOCK_PRESENTATION_BUILT FALSE)
if(NOT WIN32 AND NOT CLOCK_PRESENTATION_FEEDBACK STREQUAL "OFF")
  find_package(Qt6 QUIET COMPONENTS GuiPrivate)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET wayland-client)
    pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
  endif()
  find_program(WAYLAND_SCANNER wayland-scanner)
  set(CLOCK_PRESENTATION_XML
      ${WAYLAND_PROTOCOLS_DIR}/stable/presentation-time/presentation-time.xml)
  if(TARGET Qt6::GuiPrivate AND WAYLAND_CLIENT_FOUND AND WAYLAND_SCANNER
     AND WAYLAND_PROTOCOLS_DIR AND EXISTS ${CLOCK_PRESENTATION_XML})
    set(CLOCK_PRESENTATION_BUILT TRUE)
  elseif(CLOCK_PRESENTATION_FEEDBACK STREQUAL "ON")
    message(FATAL_ERROR "Presentation feedback needs Qt6::GuiPrivate, wayland-client, "
                        "wayland-scanner and wayland-protocols")
  endif()
endif()
if(CLOCK_PRESENTATION_BUILT)
  message(STATUS "Wayland presentation feedback: built")
elseif(NOT WIN32)
  message(STATUS "Wayland presentation feedback: not built")
endif()
