# Run-time files of the suite: translations compiled to .qm and help topics, both placed in
# folders of the build tree where the suite finds them at run time (suite/resourcefolders.h),
# and installed with the same sub-layout under PDM_INSTALL_RESOURCE_DIR.

include(GNUInstallDirs)
set(PDM_INSTALL_RESOURCE_DIR "${CMAKE_INSTALL_DATADIR}/pdm-import")
# The installed resource root as the installed programs see it from their own folder.
file(RELATIVE_PATH PDM_INSTALLED_RESOURCES_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
    "${CMAKE_INSTALL_FULL_DATADIR}/pdm-import")

find_program(PDM_LRELEASE NAMES lrelease
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
    NO_CACHE REQUIRED)

# pdm_install_outputs(DESTINATION COMPONENT FILES...): installs the files as part of the install
# component COMPONENT when a destination is given.
function(pdm_install_outputs destination component)
    if(destination)
        install(FILES ${ARGN} DESTINATION "${destination}" COMPONENT "${component}")
    endif()
endfunction()

# pdm_add_translations(TARGET OUTPUT_DIRECTORY SOURCES... [INSTALL_DESTINATION DIR INSTALL_COMPONENT
# COMPONENT]): compiles each .ts file into OUTPUT_DIRECTORY/<name>.qm whenever it changes; TARGET
# builds them all, and the install puts them in DIR as part of COMPONENT.
function(pdm_add_translations target outputDirectory)
    cmake_parse_arguments(ARG "" "INSTALL_DESTINATION;INSTALL_COMPONENT" "" ${ARGN})
    set(outputs)
    foreach(source IN LISTS ARG_UNPARSED_ARGUMENTS)
        get_filename_component(name "${source}" NAME_WE)
        get_filename_component(absolute "${source}" ABSOLUTE)
        set(output "${outputDirectory}/${name}.qm")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${outputDirectory}"
            COMMAND "${PDM_LRELEASE}" -silent -nounfinished "${absolute}" -qm "${output}"
            DEPENDS "${absolute}"
            COMMENT "Compiling translation ${name}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    pdm_install_outputs("${ARG_INSTALL_DESTINATION}" "${ARG_INSTALL_COMPONENT}" ${outputs})
endfunction()

# pdm_copy_files(TARGET OUTPUT_DIRECTORY SOURCES... [INSTALL_DESTINATION DIR INSTALL_COMPONENT
# COMPONENT]): copies each file into OUTPUT_DIRECTORY whenever it changes; TARGET copies them all,
# and the install puts them in DIR as part of COMPONENT.
function(pdm_copy_files target outputDirectory)
    cmake_parse_arguments(ARG "" "INSTALL_DESTINATION;INSTALL_COMPONENT" "" ${ARGN})
    set(outputs)
    foreach(source IN LISTS ARG_UNPARSED_ARGUMENTS)
        get_filename_component(name "${source}" NAME)
        get_filename_component(absolute "${source}" ABSOLUTE)
        set(output "${outputDirectory}/${name}")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${absolute}" "${output}"
            DEPENDS "${absolute}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    pdm_install_outputs("${ARG_INSTALL_DESTINATION}" "${ARG_INSTALL_COMPONENT}" ${outputs})
endfunction()
