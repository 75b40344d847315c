# reading_aids_test(<name> SOURCES <files...> LIBRARIES <targets...>)
#
# One Qt Test program, registered with CTest. Every test runs on Qt's offscreen platform under a
# fixed locale and an empty home, and unscaled whatever the machine's Qt scaling variables say, so
# no test depends on the machine's display, language or settings unless it means to.
function(reading_aids_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;LABELS")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBRARIES})
    # Tests may spell strings as plain literals.
    target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;QT_LOGGING_RULES=qt.qpa.*=false"
        ENVIRONMENT_MODIFICATION "${READING_AIDS_UNSCALED}"
        TIMEOUT 300
        LABELS "${arg_LABELS}")
endfunction()

# Qt's high-DPI settings a desktop may export, cleared for every test.
set(READING_AIDS_UNSCALED
    QT_SCALE_FACTOR=unset: QT_SCREEN_SCALE_FACTORS=unset: QT_AUTO_SCREEN_SCALE_FACTOR=unset:
    QT_ENABLE_HIGHDPI_SCALING=unset: QT_SCALE_FACTOR_ROUNDING_POLICY=unset: QT_FONT_DPI=unset:)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# reading_aids_x11_test(<name> SOURCES <files...> LIBRARIES <targets...> PROGRAM <target>
#                       [SCREEN <WIDTHxHEIGHTxDEPTH>])
#
# A test that runs the real <PROGRAM> in a private X server with a window manager, started and
# stopped around it by tools/with-x11-session, on a screen of SCREEN (1280x800x24 unless given).
# The test finds the program in PROGRAM_UNDER_TEST.
function(reading_aids_x11_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;SCREEN" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Gui ${arg_LIBRARIES})
    target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(screen "")
    if(arg_SCREEN)
        set(screen X11_SESSION_SCREEN=${arg_SCREEN})
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env PROGRAM_UNDER_TEST=$<TARGET_FILE:${arg_PROGRAM}> ${screen}
                     ${PROJECT_SOURCE_DIR}/tools/with-x11-session $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;QT_LOGGING_RULES=qt.qpa.*=false"
        ENVIRONMENT_MODIFICATION "${READING_AIDS_UNSCALED}"
        TIMEOUT 300
        LABELS x11)
endfunction()
