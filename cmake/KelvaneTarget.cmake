# Compiler settings every Kelvane target shares.
function(kelvane_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(KELVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(KELVANE_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# A subsystem library: a static library named kelvane_<name> whose headers are included as "<name>/X.h".
function(kelvane_library name)
    add_library(kelvane_${name} STATIC ${ARGN})
    target_include_directories(kelvane_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    kelvane_target_defaults(kelvane_${name})
endfunction()
