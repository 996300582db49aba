# The test build runs everything under AddressSanitizer and UndefinedBehaviorSanitizer.
if(E2D_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build: every library instrumented for libFuzzer's coverage; the programs link its runtime.
if(E2D_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link
                        -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/sanitizer-ignore.txt)
endif()
