# Run-time files of the suite: translations compiled to .qm and help topics, both placed in
# folders of the build tree where the suite finds them at run time (suite/resourcefolders.h).

find_program(PDM_LRELEASE NAMES lrelease
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
    NO_CACHE REQUIRED)

# pdm_add_translations(TARGET OUTPUT_DIRECTORY SOURCES...): compiles each .ts file into
# OUTPUT_DIRECTORY/<name>.qm whenever it changes; TARGET builds them all.
function(pdm_add_translations target outputDirectory)
    set(outputs)
    foreach(source IN LISTS ARGN)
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
endfunction()

# pdm_copy_files(TARGET OUTPUT_DIRECTORY SOURCES...): copies each file into OUTPUT_DIRECTORY
# whenever it changes; TARGET copies them all.
function(pdm_copy_files target outputDirectory)
    set(outputs)
    foreach(source IN LISTS ARGN)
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
endfunction()
