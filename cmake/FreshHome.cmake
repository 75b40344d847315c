# cmake -DHOME=<folder> -P FreshHome.cmake: makes <folder> an empty folder, whatever was there.
# Run before each test with a home of its own (reading_aids_test_home).
if(NOT HOME MATCHES "/test-home/[^/]+$")
    message(FATAL_ERROR "not a test's home: ${HOME}")
endif()
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME})
