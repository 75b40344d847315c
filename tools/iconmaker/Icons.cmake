# reading_aids_icon(TARGET <target> NAME <marquo|pagrando>)
#
# Draws the icon set <NAME> with iconmaker at build time, into ${CMAKE_CURRENT_BINARY_DIR}/icons/:
#   <NAME>.ico                                  compiled into <target> as the resource :/icons/<NAME>.ico
#   <NAME>-16.png, <NAME>-32.png, <NAME>-48.png  and <NAME>.svg, for install rules to pick up; the
#                                               48 px PNG is compiled in as :/icons/<NAME>-48.png
#                                               too, a picture large enough for a title bar on a
#                                               screen scaled twice over
#
# Afterwards the folder holding the PNGs and the SVG is known as
#   the target property READING_AIDS_ICON_DIR of <target>, and
#   the variable <NAME>_ICON_DIR (e.g. marquo_ICON_DIR) in the caller's scope,
# and the list of those files as the target property READING_AIDS_ICON_FILES and the variable
# <NAME>_ICON_FILES.
#
# Needs the iconmaker target, from add_subdirectory(tools/iconmaker), by the end of configuration.
function(reading_aids_icon)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;NAME" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "reading_aids_icon: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET "${arg_TARGET}")
        message(FATAL_ERROR "reading_aids_icon: TARGET '${arg_TARGET}' is not a target")
    endif()
    if(NOT arg_NAME MATCHES "^(marquo|pagrando)$")
        message(FATAL_ERROR "reading_aids_icon: NAME must be marquo or pagrando, not '${arg_NAME}'")
    endif()

    set(icon_dir "${CMAKE_CURRENT_BINARY_DIR}/icons")
    set(ico "${icon_dir}/${arg_NAME}.ico")
    set(files "")
    foreach(size IN ITEMS 16 32 48)
        list(APPEND files "${icon_dir}/${arg_NAME}-${size}.png")
    endforeach()
    list(APPEND files "${icon_dir}/${arg_NAME}.svg")

    # One command writes every file of the set, and runs again whenever iconmaker is rebuilt.
    add_custom_command(
        OUTPUT "${ico}" ${files}
        COMMAND $<TARGET_FILE:iconmaker> "${arg_NAME}" "${ico}" "${icon_dir}"
        DEPENDS iconmaker
        COMMENT "Drawing the ${arg_NAME} icons"
        VERBATIM)
    set_source_files_properties("${ico}" ${files} PROPERTIES GENERATED TRUE)

    # rcc depends on the files themselves, so the resource is rebuilt whenever they change.
    qt_add_resources(${arg_TARGET} "${arg_NAME}_icon"
        PREFIX "/icons"
        BASE "${icon_dir}"
        FILES "${ico}" "${icon_dir}/${arg_NAME}-48.png")

    # The PNGs and the SVG are built along with the target, ready for install rules.
    add_custom_target(${arg_TARGET}_${arg_NAME}_icon_files DEPENDS ${files})
    add_dependencies(${arg_TARGET} ${arg_TARGET}_${arg_NAME}_icon_files)

    set_target_properties(${arg_TARGET} PROPERTIES
        READING_AIDS_ICON_DIR "${icon_dir}"
        READING_AIDS_ICON_FILES "${files}")
    set(${arg_NAME}_ICON_DIR "${icon_dir}" PARENT_SCOPE)
    set(${arg_NAME}_ICON_FILES "${files}" PARENT_SCOPE)
endfunction()
