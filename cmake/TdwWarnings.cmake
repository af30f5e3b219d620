# The project's warnings, set on each target of ours rather than for the whole directory tree, so
# that they cover exactly our own sources. With TDW_WERROR they fail the build.

# Turns the warnings on for the sources of `target`.
function(tdw_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TDW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports overlapping copies that cannot happen in std::string's operator+ with a short
  # literal, "c" + std::to_string(n), at -O2 and above (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # GCC's manual warns that the sanitizers raise the rate of false -Wmaybe-uninitialized warnings
  # (libstdc++'s own <regex> got them at -O2); the builds without sanitizers keep that warning.
  if(TDW_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
