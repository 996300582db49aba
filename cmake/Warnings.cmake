# Warnings for the project's own targets; third-party headers come in as SYSTEM includes.
function(e2d_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
                           $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local>)
    if(E2D_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
