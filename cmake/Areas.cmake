# Targets are made from folders, so adding a file needs no edit here:
#   <root>/<area>/*.cpp          -> the library of <root>
#   <root>/<area>/tests/*.cpp    -> one test program per area, <root>_<area>_tests, linked with the
#                                   libraries its root may use (the engine's tests: the engine and
#                                   the headless host only, so no engine test can lean on game code)
#   <root>/<area>/tests/fixtures -> small files the area's tests read (path in E2D_FIXTURES)

function(e2d_library target root)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${target} STATIC ${sources})
    e2d_warnings(${target})
endfunction()

function(e2d_area_tests root)
    set(libs ${ARGN})
    file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*)
    foreach(area_dir ${areas})
        if(IS_DIRECTORY ${area_dir}/tests)
            get_filename_component(area ${area_dir} NAME)
            file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${area_dir}/tests/*.cpp)
            if(tests)
                set(name ${root}_${area}_tests)
                add_executable(${name} ${tests})
                if("headless_host" IN_LIST libs)
                    # An error line the test did not expect fails it.
                    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/hosts/headless/testing/UnexpectedErrorLines.cpp)
                endif()
                e2d_warnings(${name})
                target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock)
                target_compile_definitions(${name} PRIVATE
                    E2D_FIXTURES="${area_dir}/tests/fixtures"
                    E2D_SOURCE_ROOT="${CMAKE_SOURCE_DIR}"
                    E2D_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
                # E2D_TEST_PROPERTIES_<program> adds test properties for one program (its environment).
                gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${E2D_TEST_PROPERTIES_${name}})
            endif()
        endif()
    endforeach()
endfunction()
