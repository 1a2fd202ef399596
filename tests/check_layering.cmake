# Checks that every module includes only the modules under it.
#   cmake -DROOT=<source tree> -P check_layering.cmake
#
# One line per top-level folder that has a CMakeLists.txt: the folder, a colon, and the
# modules its files may include besides itself ("*": any). Dependencies point one way:
# engine ← documents ← canvas ← tools, colour, rulers ← library, cloud ← main, with
# platform and ui under every app module and app (settings, help, services) under the
# screens. Modules on one level do not include each other: the panels present over the
# canvas through its presenter registry. A new module is one more line here.
cmake_minimum_required(VERSION 3.25)

set(LAYERS
  "engine:"
  "platform:"
  "ui: platform"
  "app: ui platform"
  "documents: engine ui platform"
  "canvas: documents engine app ui platform"
  "tools: canvas documents engine app ui platform"
  "colour: canvas documents engine app ui platform"
  "rulers: canvas documents engine app ui platform"
  "library: tools colour rulers canvas documents engine app ui platform"
  "cloud: tools colour rulers canvas documents engine app ui platform"
  "main: library cloud tools colour rulers canvas documents engine app ui platform"
  "resources:"
  "devtools: *"
  "tests: *"
  "bench: *")

# Modules that must stay free of Qt: the engine is plain C++ on OpenGL ES.
set(QT_FREE engine resources)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_layering.cmake")
endif()

set(modules "")
foreach(row IN LISTS LAYERS)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${row}")
  set(module "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" deps)
  string(REPLACE " " ";" deps "${deps}")
  list(APPEND modules ${module})
  set(allowed_${module} ${deps})
endforeach()

# Every folder that builds something has a line, so a new module cannot slip past.
set(problems "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${ROOT}/${folder} AND EXISTS ${ROOT}/${folder}/CMakeLists.txt
     AND NOT folder IN_LIST modules)
    string(APPEND problems "\n  ${folder}/ is a module without a line in the LAYERS table of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

foreach(module IN LISTS modules)
  if("*" IN_LIST allowed_${module} OR NOT IS_DIRECTORY ${ROOT}/${module})
    continue()
  endif()
  file(GLOB_RECURSE sources
       ${ROOT}/${module}/*.h ${ROOT}/${module}/*.hpp ${ROOT}/${module}/*.inl
       ${ROOT}/${module}/*.c ${ROOT}/${module}/*.cc ${ROOT}/${module}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      file(RELATIVE_PATH where ${ROOT} ${source})
      if(module IN_LIST QT_FREE AND included MATCHES "^(Q[A-Za-z]|qt)")
        string(APPEND problems "\n  ${where}: includes <${included}>, but ${module}/ never uses Qt")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" target "${included}")
      if(target STREQUAL included OR target STREQUAL module OR NOT target IN_LIST modules)
        continue()
      endif()
      if(NOT target IN_LIST allowed_${module})
        list(JOIN allowed_${module} ", " may)
        if(may STREQUAL "")
          set(may "none of ours")
        endif()
        string(APPEND problems "\n  ${where}: includes \"${included}\", but ${module}/ may include only: ${may}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Layering broken (the table is in ${CMAKE_CURRENT_LIST_FILE}):${problems}")
endif()
