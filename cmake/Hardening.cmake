# READING_AIDS_DEBIAN_HARDENING: builds with Debian's hardening flags, as dpkg-buildflags gives them
# to every Debian package with all hardening features on: _FORTIFY_SOURCE, the stack protector,
# format checks, and a read-only relocation table bound at start-up (relro, bindnow). The
# optimisation and debugging flags stay those of the build type.
option(READING_AIDS_DEBIAN_HARDENING "Build with Debian's hardening flags (needs dpkg-buildflags)" OFF)

if(READING_AIDS_DEBIAN_HARDENING)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    "DEB_CXXFLAGS_MAINT_STRIP=-O2 -g" ${DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL "LDFLAGS")
            target_link_options(reading_aids_build INTERFACE ${flags})
        else()
            target_compile_options(reading_aids_build INTERFACE ${flags})
        endif()
        message(STATUS "Debian's ${kind}: ${flags}")
    endforeach()
endif()
