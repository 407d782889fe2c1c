# Reads every #include line of the tree and fails on one that runs against the layering:
#   platform      includes platform only
#   kit           includes kit and platform
#   calendar      includes calendar, kit and platform
#   reminder      includes reminder (reminder/terminal among it) and platform
#   reminder/terminal includes reminder/terminal and platform
#   calculator    includes calculator and platform
#   ical          includes ical, platform and the calendar's data files and dates
#                 (calendar/store, records, dates), never the kit or the screens
# No program code includes tests/, and only platform/tty/ includes the terminal library's or the
# sound library's headers, and only platform/desktop/ those of the
# desktop notices. New files and folders are checked as they come.
# Use: cmake -DSOURCE_DIR=<source root> -P include_rules.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source root> -P include_rules.cmake")
endif()

set(allowed_platform platform)
set(allowed_kit kit platform)
set(allowed_calendar calendar kit platform)
set(allowed_reminder reminder reminder/terminal platform)
set(allowed_reminder/terminal reminder/terminal platform)
set(allowed_calculator calculator platform)
set(allowed_ical ical calendar platform)
set(modules platform kit calendar reminder reminder/terminal calculator ical)
set(ical_calendar_headers "^calendar/(store|records|dates)\\.hpp$")
set(device_headers "^(n?curses[^/]*\\.h|ncursesw?/.*|term\\.h|termcap\\.h|alsa/.*)$")
set(desktop_headers "^(libnotify/.*|glib.*|gio/.*)$")

# The library a path inside the source tree belongs to (reminder/terminal, else its first
# folder); empty for a path outside the tree.
function(library_of_relative relative out)
  if(relative MATCHES "^reminder/terminal/")
    set(${out} reminder/terminal PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" top "${relative}")
    set(${out} ${top} PARENT_SCOPE)
  endif()
endfunction()

function(top_folder path out)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
  if(relative MATCHES "^\\.\\./")
    set(${out} "" PARENT_SCOPE)
  else()
    library_of_relative("${relative}" library)
    set(${out} ${library} PARENT_SCOPE)
  endif()
endfunction()

# Where a quoted include lands: beside the including file when it is there, else from the root.
function(resolve_quoted source name out)
  get_filename_component(dir ${source} DIRECTORY)
  if(EXISTS ${dir}/${name})
    get_filename_component(target ${dir}/${name} ABSOLUTE)
  else()
    get_filename_component(target ${SOURCE_DIR}/${name} ABSOLUTE)
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc)
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")

set(faults)
foreach(source ${sources})
  library_of_relative("${source}" module)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      if(header MATCHES "${device_headers}" AND NOT source MATCHES "^platform/tty/")
        list(APPEND faults "${source}: <${header}> belongs to platform/tty/ alone")
      endif()
      if(header MATCHES "${desktop_headers}" AND NOT source MATCHES "^platform/desktop/")
        list(APPEND faults "${source}: <${header}> belongs to platform/desktop/ alone")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"" AND module IN_LIST modules)
      set(header ${CMAKE_MATCH_1})
      resolve_quoted(${SOURCE_DIR}/${source} ${header} target)
      top_folder(${target} target_module)
      if(target_module STREQUAL "tests")
        list(APPEND faults "${source}: program code includes the tests' \"${header}\"")
      elseif(target_module IN_LIST modules AND NOT target_module IN_LIST allowed_${module})
        list(APPEND faults "${source}: ${module} must not include ${target_module}'s \"${header}\"")
      elseif(module STREQUAL "ical" AND target_module STREQUAL "calendar" AND NOT header MATCHES "${ical_calendar_headers}")
        list(APPEND faults "${source}: ical may include only the calendar's data files and dates, not \"${header}\"")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} include(s) against the layering:\n  ${text}")
endif()
list(LENGTH sources checked)
message(STATUS "includes of ${checked} files follow the layering")
