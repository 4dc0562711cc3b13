# halyn_library(<target> SOURCES <files…> [LIBS …]): a static library of the listed sources
# (headers included, so AUTOMOC sees every Q_OBJECT), with the calling folder on the public
# include path. Sources are listed, not globbed: a new file is one line in its folder's list.
function(halyn_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder whose first sources have not landed yet still links.
    add_library(${target} INTERFACE ${ARG_SOURCES})
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY HALYN_LIBRARIES ${target})
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HALYN_LIBRARIES ${target})
endfunction()

# halyn_install_program(<target>): a helper program the app runs (e.g. an adapter) goes beside
# the installed `halyn`. Developer tools (the gallery) are not installed.
function(halyn_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Adds every direct subfolder of <dir> that has a CMakeLists.txt, so a new feature, platform
# area, tool or test folder needs no edit outside itself.
function(halyn_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# halyn_test(<target> SOURCES <files…> [LIBS …] [LABELS …]): a GoogleTest executable of the
# listed sources with the shared test main. Suites are discovered so `ctest -R Suite` selects one.
function(halyn_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE halyn_testmain ${ARG_LIBS})
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
