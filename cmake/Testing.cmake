# reading_aids_test(<name> SOURCES <files...> LIBRARIES <targets...> LABELS <labels...>
#                   [TIMEOUT <seconds>] [SCREENS])
#
# One Qt Test program, registered with CTest. Every test runs on Qt's offscreen platform under a
# fixed locale and an empty home, and unscaled whatever the machine's Qt scaling variables say, so
# no test depends on the machine's display, language or settings unless it means to. Settings
# (the programs' zoom, the file dialog's folders) and state (how far the reader came) are kept in
# that home rather than the user's.
#
# Offscreen there is one screen of 800 x 800, or with SCREENS the four of
# common/testing/screens.json: 3840 x 2160 first (a window opens there unless put elsewhere),
# then 1280 x 800, 1920 x 1080 and 2560 x 1440 side by side.
#
# Every test has labels, by which CTest selects: unit (no window), window (windows of the test's
# own), program (the real programs, from outside), x11 (a private X server), longrun, install,
# bench, fuzz, lint.

set(READING_AIDS_TEST_ENVIRONMENT
    LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime
    QT_LOGGING_RULES=qt.qpa.*=false)
if(READING_AIDS_SANITIZE)
    # The first report of any sanitizer ends the program with a failure, and so fails its test.
    # Leaks are looked for at exit; the suppressions file names the few that belong to system
    # libraries, each with its reason.
    set(suppressions ${PROJECT_SOURCE_DIR}/tools/sanitizers/lsan-suppressions.txt)
    list(APPEND READING_AIDS_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
        "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1"
        "LSAN_OPTIONS=suppressions=${suppressions}:print_suppressions=0")
endif()

# Qt's high-DPI settings a desktop may export, cleared for every test.
set(READING_AIDS_UNSCALED
    QT_SCALE_FACTOR=unset: QT_SCREEN_SCALE_FACTORS=unset: QT_AUTO_SCREEN_SCALE_FACTOR=unset:
    QT_ENABLE_HIGHDPI_SCALING=unset: QT_SCALE_FACTOR_ROUNDING_POLICY=unset: QT_FONT_DPI=unset:)

# An empty home of the test `name`'s own, given in `out` as the environment that points at it: Qt's
# File Open window keeps its last folder in ~/.config/QtProject.conf, which would otherwise be the
# user's, and shared by every test and every build running at the same time. The home is emptied
# before every run of the test, by a test of its own that CTest runs first (a fixture), so that
# nothing one run left (settings, places, locks) reaches the next.
function(reading_aids_test_home name out)
    set(home ${CMAKE_BINARY_DIR}/test-home/${name})
    add_test(NAME ${name}.home
             COMMAND ${CMAKE_COMMAND} -DHOME=${home} -P ${PROJECT_SOURCE_DIR}/cmake/FreshHome.cmake)
    set_tests_properties(${name}.home PROPERTIES FIXTURES_SETUP ${name}.home)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}.home)
    set(${out} "HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_STATE_HOME=${home}/.local/state;XDG_CACHE_HOME=${home}/.cache" PARENT_SCOPE)
endfunction()

# The test executable `name` built from `sources`, with what every test program needs.
function(reading_aids_test_program name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE Qt6::Test ReadingAids::build)
    # Tests may spell strings as plain literals.
    target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII)
endfunction()

# Registers the program `name` as a test with `timeout` seconds, `labels` and `environment`
# (platform and the like): in an empty home of its own, under the tests' fixed environment.
function(reading_aids_register_test name timeout labels environment)
    if(NOT labels)
        message(FATAL_ERROR "test ${name} has no label")
    endif()
    # Qt Test's own watchdog gives up on a test function after five minutes: give it the
    # test's time.
    math(EXPR function_timeout "${timeout} * 1000")
    reading_aids_test_home(${name} home)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment};QTEST_FUNCTION_TIMEOUT=${function_timeout};${home};${READING_AIDS_TEST_ENVIRONMENT}"
        ENVIRONMENT_MODIFICATION "${READING_AIDS_UNSCALED}"
        TIMEOUT ${timeout}
        LABELS "${labels}")
endfunction()

# With SPEECH the test runs inside tools/with-speech-session: a voice to speak with, through
# speech-dispatcher on a silent sound sink.
function(reading_aids_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SCREENS;SPEECH" "TIMEOUT" "SOURCES;LIBRARIES;LABELS")
    reading_aids_test_program(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
    if(arg_SPEECH)
        add_test(NAME ${name}
                 COMMAND ${PROJECT_SOURCE_DIR}/tools/with-speech-session $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set(platform offscreen)
    if(arg_SCREENS)
        set(platform offscreen:configfile=${PROJECT_SOURCE_DIR}/common/testing/screens.json)
    endif()
    reading_aids_register_test(${name} ${arg_TIMEOUT} "${arg_LABELS}" QT_QPA_PLATFORM=${platform})
endfunction()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# reading_aids_x11_test(<name> SOURCES <files...> LIBRARIES <targets...> LABELS <labels...>
#                       [PROGRAM <target>] [SCREEN <WIDTHxHEIGHTxDEPTH>] [TIMEOUT <seconds>]
#                       [SCREEN_READER] [SPEECH])
#
# A test that runs in a private X server with a window manager, started and stopped around it
# by tools/with-x11-session, on a screen of SCREEN (1280x800x24 unless given). When it looks at a
# real <PROGRAM> from outside, it finds the program in PROGRAM_UNDER_TEST; without one it shows
# its own windows there.
#
# With SCREEN_READER, Orca listens in that session too (tools/with-speech-session and
# tools/with-screen-reader), its log in ORCA_LOG, and Qt's accessibility is on. Only one Orca
# runs at a time, so these tests never run side by side. With SPEECH, only the voice is there
# (tools/with-speech-session), with no Orca.
function(reading_aids_x11_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SCREEN_READER;SPEECH" "PROGRAM;SCREEN;TIMEOUT"
                          "SOURCES;LIBRARIES;LABELS")
    reading_aids_test_program(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Gui ${arg_LIBRARIES})
    set(program)
    if(arg_PROGRAM)
        set(program PROGRAM_UNDER_TEST=$<TARGET_FILE:${arg_PROGRAM}>)
    endif()
    set(screen)
    if(arg_SCREEN)
        set(screen X11_SESSION_SCREEN=${arg_SCREEN})
    endif()
    set(listening)
    set(labels x11 ${arg_LABELS})
    set(environment QT_QPA_PLATFORM=xcb)
    if(arg_SCREEN_READER)
        set(listening ${PROJECT_SOURCE_DIR}/tools/with-speech-session
                      ${PROJECT_SOURCE_DIR}/tools/with-screen-reader)
        list(APPEND labels screenreader)
        list(APPEND environment QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    elseif(arg_SPEECH)
        set(listening ${PROJECT_SOURCE_DIR}/tools/with-speech-session)
        list(APPEND labels speech)
    endif()
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E env ${program} ${screen}
                     ${PROJECT_SOURCE_DIR}/tools/with-x11-session ${listening}
                     $<TARGET_FILE:${name}>)
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    reading_aids_register_test(${name} ${arg_TIMEOUT} "${labels}" "${environment}")
    if(arg_SCREEN_READER)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK orca)
    endif()
endfunction()
