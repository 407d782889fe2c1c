add_compile_options(-Wall -Wextra)
option(KMX_WERROR "Treat warnings as errors" OFF)
if(KMX_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 at -O3 (the Release build the benchmarks use) warns of overlapping copies inside
# std::string's own operator+ when a literal is put before a temporary string: a known false
# alarm of that compiler, not of this code. Other builds keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND CMAKE_BUILD_TYPE STREQUAL
                                                                                          "Release")
  add_compile_options(-Wno-restrict)
endif()
