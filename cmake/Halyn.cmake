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
  halyn_collect_qml_types(${target} ${ARG_SOURCES})
endfunction()

# The QML module "Halyn" (src/ui) registers the QML_ELEMENT classes of every library: each
# library hands it its moc metadata and the folders of its headers (the generated registration
# includes a header by its bare name).
function(halyn_collect_qml_types target)
  qt_extract_metatypes(${target} OUTPUT_FILES metatypes)
  # AUTOMOC does not run moc again when only its options change, so a build folder made
  # before moc wrote JSON would lack it: start such a folder's moc output afresh, once.
  get_target_property(moc_options ${target} AUTOMOC_MOC_OPTIONS)
  set(options_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_automoc_options.txt)
  set(previous "")
  if(EXISTS ${options_file})
    file(READ ${options_file} previous)
  endif()
  if(NOT previous STREQUAL "${moc_options}\n")
    file(REMOVE_RECURSE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
    file(WRITE ${options_file} "${moc_options}\n")
  endif()
  set_property(GLOBAL APPEND PROPERTY HALYN_QML_METATYPES ${metatypes})
  foreach(source ${ARGN})
    if(source MATCHES "\\.h$")
      get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY)
      set_property(GLOBAL APPEND PROPERTY HALYN_QML_HEADER_DIRS ${dir})
    endif()
  endforeach()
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

# Every test has a time limit of its own (ctest's default is 10,000,000 s): a hang fails that test
# well before CI's 90 minutes instead of stopping the run. A GoogleTest case gets
# HALYN_TEST_TIMEOUT; a script or program run whole sets its own TIMEOUT, at most
# HALYN_TEST_TIMEOUT_CAP (Build.EveryTestHasATimeLimit checks both).
set(HALYN_TEST_TIMEOUT 300)
set(HALYN_TEST_TIMEOUT_CAP 600)

# halyn_test(<target> SOURCES <files…> [LIBS …] [LABELS …]): a GoogleTest executable of the
# listed sources with the shared test main. Suites are discovered so `ctest -R Suite` selects one.
# A program that starts a server of its own (a private D-Bus, PulseAudio) must carry the label
# `integration`, which the sanitizer run leaves out; configuring stops otherwise.
function(halyn_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT "integration" IN_LIST ARG_LABELS)
    foreach(source ${ARG_SOURCES})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      set(servers "")
      if(EXISTS ${path})
        file(STRINGS ${path} servers REGEX "^#include \"(PrivateBus|DBusMock|PulseDaemon)\\.h\"")
      endif()
      if(servers)
        message(FATAL_ERROR "${target}: ${source} starts a server of its own (${servers}); "
                            "give it LABELS integration, in a program of its own if the others need none")
      endif()
    endforeach()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE halyn_testmain ${ARG_LIBS})
  set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${HALYN_TEST_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# halyn_feature(<name> SOURCES <files…> [LIBS …] [QML …] [VIEW_SOURCES …] [VIEW_TESTS …]
#               [GALLERY …] [TEST_SUPPORT …] [CRASH_CASES …]): everything one feature brings, declared in its own
# folder (src/features/<Feature>/CMakeLists.txt). SOURCES and LIBS make halyn_feature_<name>
# (halyn_library). The rest stay where they are and are named relative to the folder that
# builds them: QML views and VIEW_SOURCES (the C++ items they draw with) under src/ui, VIEW_TESTS
# under tests/ui (they run in tst_ui, beside tests/features/<Feature> on the include path),
# GALLERY fixtures and scenes under tools/gallery, TEST_SUPPORT fakes under tests/testsupport;
# CRASH_CASES are in the feature's folder (halyn_crash_cases).
# Those folders are configured after src/features and take what was declared here, so a new
# feature edits none of them. Its fuzz targets are halyn_fuzz_target lines beside this call.
function(halyn_feature name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;QML;VIEW_SOURCES;VIEW_TESTS;GALLERY;TEST_SUPPORT;CRASH_CASES" ${ARGN})
  set(target halyn_feature_${name})
  halyn_library(${target} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_QML ${ARG_QML})
  set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_VIEW_SOURCES ${ARG_VIEW_SOURCES})
  set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_VIEW_TESTS ${ARG_VIEW_TESTS})
  if(ARG_VIEW_TESTS)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/features/${folder})
      set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_VIEW_TEST_INCLUDES
                                          ${PROJECT_SOURCE_DIR}/tests/features/${folder})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_GALLERY ${ARG_GALLERY})
  if(ARG_TEST_SUPPORT)
    set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_TEST_SUPPORT ${ARG_TEST_SUPPORT})
    set_property(GLOBAL APPEND PROPERTY HALYN_FEATURE_TEST_SUPPORT_LIBS ${target})
  endif()
  if(ARG_CRASH_CASES)
    halyn_crash_cases(${target} ${ARG_CRASH_CASES})
  endif()
endfunction()

# halyn_crash_cases(<library> <files…>): the kill -9 test's crash cases of the stores of
# <library>, in the calling folder beside their stores (tests/app/CrashSafetyStores.h). They are
# built only with the tests, into the test program halyn-crashtest and the tests
# (tests/app/CMakeLists.txt); the program halyn links none.
function(halyn_crash_cases library)
  foreach(file ${ARGN})
    set_property(GLOBAL APPEND PROPERTY HALYN_CRASH_CASES ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY HALYN_CRASH_CASE_LIBS ${library})
endfunction()

# halyn_fuzz_target(<name> SOURCES <paths under src/>… [LIBS …]) in a feature's folder declares
# fuzz/<name>.cpp over the feature's parsers. The fuzz build (fuzz/CMakeLists.txt, clang) makes
# the target; here the line only has to be read.
function(halyn_fuzz_target name)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
    message(FATAL_ERROR "halyn_fuzz_target(${name}): fuzz/${name}.cpp does not exist")
  endif()
endfunction()

# The declarations of one kind, in the order features were added (the collecting folders' lists).
function(halyn_feature_files kind out)
  get_property(files GLOBAL PROPERTY HALYN_FEATURE_${kind})
  set(${out} ${files} PARENT_SCOPE)
endfunction()
