# reading_aids_test(<name> SOURCES <files...> LIBRARIES <targets...>)
#
# One Qt Test program, registered with CTest. Every test runs on Qt's offscreen platform under a
# fixed locale and an empty home, so no test depends on the machine's display, language or
# settings unless it means to.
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
        TIMEOUT 300
        LABELS "${arg_LABELS}")
endfunction()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# reading_aids_x11_test(<name> SOURCES <files...> LIBRARIES <targets...> PROGRAM <target>)
#
# A test that runs the real <PROGRAM> in a private X server with a window manager, started and
# stopped around it by tools/with-x11-session. The test finds the program in PROGRAM_UNDER_TEST.
function(reading_aids_x11_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Gui ${arg_LIBRARIES})
    target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env PROGRAM_UNDER_TEST=$<TARGET_FILE:${arg_PROGRAM}>
                     ${PROJECT_SOURCE_DIR}/tools/with-x11-session $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 300
        LABELS x11)
endfunction()
