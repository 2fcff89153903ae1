if(SUBKARN_SANITIZE AND SUBKARN_TSAN)
    message(FATAL_ERROR "SUBKARN_SANITIZE and SUBKARN_TSAN cannot be combined")
endif()
if(SUBKARN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(SUBKARN_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(SUBKARN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "SUBKARN_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Instrument everything for coverage; only the fuzz executables link the
    # fuzzer's main. Undefined behaviour stops the run like a crash does
    # (UBSan would otherwise only print it and go on).
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
