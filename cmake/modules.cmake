# One folder is one library: every .cpp of the folder except main.cpp.
function(kmx_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A program starts in about the time the system takes to start any program: the dynamic loader
# finds a hash table of the GNU kind, binds no library that nothing uses, and has only the C and
# C++ run-time libraries to bind (curses is linked in, the sound library loaded when a speaker
# opens). The C++ run-time library stays shared: linked in, it would take the program file past
# the size it is allowed.
function(kmx_quick_start target)
  target_link_options(${target} PRIVATE LINKER:-O1,--as-needed,--hash-style=gnu)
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
