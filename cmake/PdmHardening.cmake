# Debian's hardening flags, as dpkg-buildflags gives them to a package build with every hardening
# feature on: the stack protector, FORTIFY_SOURCE, format checks, and linking with relro and
# bind-now. The build type keeps choosing optimisation and debug information, and FORTIFY_SOURCE,
# which needs an optimised build, is left out of Debug builds.
find_program(PDM_DPKG_BUILDFLAGS dpkg-buildflags)
if(PDM_DPKG_BUILDFLAGS AND NOT PDM_FUZZ)
    set(hardeningDefault ON)
else()
    set(hardeningDefault OFF)
endif()
option(PDM_HARDENING "Compile and link with the hardening flags of dpkg-buildflags" ${hardeningDefault})

if(PDM_HARDENING)
    if(NOT PDM_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "PDM_HARDENING takes its flags from dpkg-buildflags (Debian's dpkg-dev), which was not found")
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND "${CMAKE_COMMAND}" -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                    "${PDM_DPKG_BUILDFLAGS}" --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-(g|O.*)$")
        set(hardening${kind} ${flags})
    endforeach()
    string(REPLACE ";" " " shownFlags "${hardeningCPPFLAGS};${hardeningCXXFLAGS};${hardeningLDFLAGS}")
    message(STATUS "Hardening flags of dpkg-buildflags: ${shownFlags}")
    list(TRANSFORM hardeningCPPFLAGS PREPEND "$<$<NOT:$<CONFIG:Debug>>:")
    list(TRANSFORM hardeningCPPFLAGS APPEND ">")
    add_compile_options(${hardeningCPPFLAGS} ${hardeningCXXFLAGS})
    add_link_options(${hardeningLDFLAGS})
endif()
