# Run by CPack alone while it stages the package under DESTDIR: the example configuration of the
# server becomes /etc/pdm-import/pdm-server.conf, a conffile (debian/conffiles).
if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    message(FATAL_ERROR "stageconffiles.cmake stages into DESTDIR only, and DESTDIR is not set")
endif()
file(INSTALL "${CPACK_PDM_EXAMPLE_CONFIG}" DESTINATION /etc/pdm-import)
