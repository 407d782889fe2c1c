# The layering of the libraries, as far as the compiler cannot keep it. Each library sees only its
# own headers and the public headers of the libraries it links (cmake/modules.cmake), so that a
# wrong include of another library is a compile error; what is left to check here:
#   - the links themselves: a library names in DEPS only what the layering allows
#       kmx_platform           nothing
#       kmx_platform_*         kmx_platform
#       kmx_kit                the platform's libraries
#       kmx_calendar_data      the platform's libraries
#       kmx_calendar           kmx_calendar_data, kmx_kit and the platform's libraries
#       kmx_reminder_terminal  the platform's libraries
#       kmx_reminder           kmx_reminder_terminal and the platform's libraries
#       kmx_calculator         the platform's libraries
#       kmx_ical               kmx_calendar_data and the platform's libraries (never the kit or
#                              the screens)
#   - the system's headers, which every file can reach: only platform/tty/ includes the terminal
#     library's or the sound library's headers, and only platform/desktop/ those of the desktop
#     notices, in either include form ("..." or <...>);
#   - no program code includes tests/.
# New files and folders are checked as they come.
# Use: cmake -DSOURCE_DIR=<source root> -P include_rules.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source root> -P include_rules.cmake")
endif()

set(platform_libraries kmx_platform kmx_platform_tty kmx_platform_desktop)
set(allowed_kmx_platform)
set(allowed_kmx_platform_tty kmx_platform)
set(allowed_kmx_platform_desktop kmx_platform)
set(allowed_kmx_kit ${platform_libraries})
set(allowed_kmx_calendar_data ${platform_libraries})
set(allowed_kmx_calendar kmx_calendar_data kmx_kit ${platform_libraries})
set(allowed_kmx_reminder_terminal ${platform_libraries})
set(allowed_kmx_reminder kmx_reminder_terminal ${platform_libraries})
set(allowed_kmx_calculator ${platform_libraries})
set(allowed_kmx_ical kmx_calendar_data ${platform_libraries})
set(libraries kmx_platform kmx_platform_tty kmx_platform_desktop kmx_kit kmx_calendar_data kmx_calendar
  kmx_reminder_terminal kmx_reminder kmx_calculator kmx_ical)
set(device_headers "^(n?curses[^/]*\\.h|ncursesw?/.*|term\\.h|termcap\\.h|alsa/.*)$")
set(desktop_headers "^(libnotify/.*|glib.*|gio/.*)$")
set(program_folders "^(platform|kit|calendar|reminder|calculator|ical)/")

set(faults)

# The links: every kmx_module(NAME ... DEPS ...) of the build files.
file(GLOB_RECURSE build_files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*CMakeLists.txt)
list(FILTER build_files EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
set(declared)
foreach(build_file ${build_files})
  file(STRINGS ${SOURCE_DIR}/${build_file} calls REGEX "^[ \t]*kmx_module\\(")
  foreach(call ${calls})
    string(REGEX REPLACE "^[ \t]*kmx_module\\(([^)]*)\\).*" "\\1" arguments "${call}")
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    list(POP_FRONT arguments library)
    list(APPEND declared ${library})
    if(NOT library IN_LIST libraries)
      list(APPEND faults "${build_file}: ${library} is a library the layering does not know")
      continue()
    endif()
    set(in_deps OFF)
    foreach(argument ${arguments})
      if(argument STREQUAL "DEPS")
        set(in_deps ON)
      elseif(argument MATCHES "^[A-Z]+$")
        set(in_deps OFF)
      elseif(in_deps AND argument MATCHES "^kmx_" AND NOT argument IN_LIST allowed_${library})
        list(APPEND faults "${build_file}: ${library} must not link ${argument}")
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(library ${libraries})
  if(NOT library IN_LIST declared)
    list(APPEND faults "${library} is not made by kmx_module, so its links are not checked")
  endif()
endforeach()

# The includes.
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc)
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
foreach(source ${sources})
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    if(header MATCHES "${device_headers}" AND NOT source MATCHES "^platform/tty/")
      list(APPEND faults "${source}: ${header} belongs to platform/tty/ alone")
    endif()
    if(header MATCHES "${desktop_headers}" AND NOT source MATCHES "^platform/desktop/")
      list(APPEND faults "${source}: ${header} belongs to platform/desktop/ alone")
    endif()
    if(source MATCHES "${program_folders}" AND header MATCHES "^(\\.\\./)*tests/")
      list(APPEND faults "${source}: program code includes the tests' ${header}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} fault(s) against the layering:\n  ${text}")
endif()
list(LENGTH sources checked)
message(STATUS "links of the libraries and includes of ${checked} files follow the layering")
