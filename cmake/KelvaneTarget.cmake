# Compiler settings every Kelvane target shares.
function(kelvane_target_defaults target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
        if(KELVANE_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4)
        if(KELVANE_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    endif()
    if(KELVANE_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Every conversion between text and bytes is spelled out; Qt's keyword macros stay out of the way.
function(kelvane_strict_text target)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                 QT_NO_CAST_FROM_BYTEARRAY QT_NO_KEYWORDS)
endfunction()

# A subsystem library: a static library named kelvane_<name> whose headers are included as "<name>/X.h".
function(kelvane_library name)
    add_library(kelvane_${name} STATIC ${ARGN})
    target_include_directories(kelvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    kelvane_target_defaults(kelvane_${name})
    kelvane_strict_text(kelvane_${name})
endfunction()
