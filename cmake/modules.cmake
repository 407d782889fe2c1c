# One folder is one library: its include/ holds the headers other libraries and the programs may
# include (PUBLIC), its src/ the sources and the headers only the library itself sees (PRIVATE).
# Both hold their files under the library's own name (include/kit/desk.hpp, src/kit/desk.cpp), so
# that every include line reads "kit/desk.hpp" whichever side the header is on. A library includes
# no other library's headers than those of the libraries it links, and of those only the public
# ones: a wrong include is a compile error. DIR names the library's folder when it is not the
# current one (a library of its own inside the folder).
function(kmx_module name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  add_library(${name} STATIC ${sources})
  if(EXISTS ${dir}/include)
    target_include_directories(${name} PUBLIC ${dir}/include)
  endif()
  target_include_directories(${name} PRIVATE ${dir}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES KMX_PRIVATE_INCLUDE ${dir}/src)
endfunction()

# Tests, benchmarks and fuzz targets look inside the libraries they exercise: target sees the
# private headers of each library named.
function(kmx_see_inside target)
  foreach(library ${ARGN})
    get_target_property(private_include ${library} KMX_PRIVATE_INCLUDE)
    target_include_directories(${target} PRIVATE ${private_include})
  endforeach()
endfunction()

# The C++ run-time library and the compiler's support library are linked into the programs where
# the compiler has their archives (g++ brings them), except under the sanitizers, whose own
# run-time wants the shared ones. Every function and object then sits in a section of its own,
# so that the linker keeps of the run-time only what the program reaches: the stream and locale
# machinery the programs do not use (none of them writes or reads through streams) stays out of
# the program file.
set(KMX_STATIC_RUNTIME OFF)
if(NOT KMX_SANITIZE)
  set(runtime_archives_found ON)
  foreach(archive libstdc++.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
      OUTPUT_VARIABLE archive_path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # Without the archive the compiler prints the bare name back.
    if(NOT IS_ABSOLUTE "${archive_path}" OR NOT EXISTS "${archive_path}")
      set(runtime_archives_found OFF)
    endif()
  endforeach()
  if(runtime_archives_found)
    set(KMX_STATIC_RUNTIME ON)
    add_compile_options(-ffunction-sections -fdata-sections)
  endif()
endif()

# A program starts in about the time the system takes to start any program: the dynamic loader
# finds a hash table of the GNU kind, binds no library that nothing uses, and has only the C
# library to bind (the C++ run-time and curses are linked in, the sound library loaded when a
# speaker opens). Linked in, the C++ run-time costs the calendar's program file about a hundred
# kilobytes of the size it is allowed; binding the shared one cost each start about 1.5 ms.
function(kmx_quick_start target)
  target_link_options(${target} PRIVATE LINKER:-O1,--as-needed,--hash-style=gnu)
  if(KMX_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--gc-sections)
  endif()
endfunction()

# A program file with its DOS name in bin/ and a lower-case symlink beside it. The program file
# is stripped right after linking, so that bin/ holds the file as it is installed; its debug
# information goes to bin/.debug/, where debuggers and symbolizers look for it by the file's
# debug link.
function(kmx_program target dos_name link_name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  kmx_quick_start(${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${dos_name}
    SUFFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${KMX_BIN_DIR})
  set(debug_file ${KMX_BIN_DIR}/.debug/${dos_name}.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${dos_name} ${KMX_BIN_DIR}/${link_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KMX_BIN_DIR}/.debug
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY KMX_PROGRAMS ${target})
endfunction()
