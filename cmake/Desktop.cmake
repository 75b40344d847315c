# reading_aids_desktop_program(TARGET <program> ID <desktop id> ICONS_OF <target> MANUAL <page>)
#
# Installs <program> as desktop software, with GNUInstallDirs' folders:
#   bin/<program>
#   share/man/man1/<program>.1.gz                   its manual page, from <page> beside the caller
#                                                   (e.g. <program>.1.in) with the project's
#                                                   version, compressed as Debian has it
#   share/applications/<ID>.desktop                 from desktop/<ID>.desktop beside the caller
#   share/icons/hicolor/{16x16,32x32,48x48}/apps/<ID>.png and .../scalable/apps/<ID>.svg, the
#                                                   pictures reading_aids_icon() drew for the
#                                                   target <ICONS_OF>
#   share/metainfo/<ID>.metainfo.xml                from desktop/<ID>.metainfo.xml.in, with the
#                                                   project's version and the screenshots' address
#                                                   (READING_AIDS_SCREENSHOT_URL)
#
# The program learns its desktop id as READING_AIDS_DESKTOP_ID, so the window it opens is matched
# to its menu entry under the same name.
# The project has no public web home yet, so the default is a placeholder under the reserved name
# ".invalid", which can never be taken for a real address; whoever publishes the pictures sets the
# real one.
set(READING_AIDS_SCREENSHOT_URL "https://readingaids.invalid/docs/screenshots"
    CACHE STRING "Where the web has the pictures of docs/screenshots, for the AppStream metainfo")

function(reading_aids_desktop_program)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;ID;ICONS_OF;MANUAL" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "reading_aids_desktop_program: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    foreach(target IN ITEMS "${arg_TARGET}" "${arg_ICONS_OF}")
        if(NOT TARGET "${target}")
            message(FATAL_ERROR "reading_aids_desktop_program: '${target}' is not a target")
        endif()
    endforeach()
    get_target_property(icon_files ${arg_ICONS_OF} READING_AIDS_ICON_FILES)
    if(NOT icon_files)
        message(FATAL_ERROR "reading_aids_desktop_program: ${arg_ICONS_OF} has no icons; call reading_aids_icon() first")
    endif()

    set(id "${arg_ID}")
    set(desktop_entry "${CMAKE_CURRENT_SOURCE_DIR}/desktop/${id}.desktop")
    set(metainfo "${CMAKE_CURRENT_BINARY_DIR}/${id}.metainfo.xml")
    configure_file("${CMAKE_CURRENT_SOURCE_DIR}/desktop/${id}.metainfo.xml.in" "${metainfo}" @ONLY)

    # gzip -n leaves the name and time out, so that the same page compresses to the same bytes.
    set(manual "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.1")
    configure_file("${CMAKE_CURRENT_SOURCE_DIR}/${arg_MANUAL}" "${manual}" @ONLY)
    add_custom_command(OUTPUT "${manual}.gz"
                       COMMAND gzip -9 -n -k -f "${manual}"
                       DEPENDS "${manual}" VERBATIM)
    add_custom_target(${arg_TARGET}_manual ALL DEPENDS "${manual}.gz")
    install(FILES "${manual}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    target_compile_definitions(${arg_TARGET} PRIVATE READING_AIDS_DESKTOP_ID="${id}")
    install(TARGETS ${arg_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES "${desktop_entry}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES "${metainfo}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The theme names an icon after the desktop id; iconmaker names its files after the set.
    set(hicolor "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
    foreach(file IN LISTS icon_files)
        if(file MATCHES "-([0-9]+)\\.png$")
            install(FILES "${file}" DESTINATION "${hicolor}/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps"
                    RENAME "${id}.png")
        elseif(file MATCHES "\\.svg$")
            install(FILES "${file}" DESTINATION "${hicolor}/scalable/apps" RENAME "${id}.svg")
        endif()
    endforeach()
endfunction()

# reading_aids_library(<name> SOURCES <files...> LINKS <targets...>)
#
# A static library of the project, in the calling folder: its headers are included by their
# paths from there, it links <LINKS> for itself and its users, and its tests are in tests/
# beside it.
function(reading_aids_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE ReadingAids::build)
    if(READING_AIDS_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
        add_subdirectory(tests)
    endif()
endfunction()

# reading_aids_program(TARGET <program> WINDOW <target> ID <desktop id> MANUAL <page>)
#
# The program <program>, made of main.cpp beside the caller and its window's target <WINDOW>
# (which holds its icons), installed as desktop software with reading_aids_desktop_program(); the
# tests that look at it from outside are in tests/ beside it.
function(reading_aids_program)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;WINDOW;ID;MANUAL" "")
    add_executable(${arg_TARGET} main.cpp)
    target_link_libraries(${arg_TARGET} PRIVATE ${arg_WINDOW} ReadingAids::build)
    reading_aids_desktop_program(TARGET ${arg_TARGET} ID ${arg_ID} ICONS_OF ${arg_WINDOW}
                                 MANUAL ${arg_MANUAL})
    if(READING_AIDS_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
        add_subdirectory(tests)
    endif()
endfunction()
