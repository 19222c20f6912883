# Project helpers: tests, fuzz targets and component plug-ins.

# Start-up order of the linked-in plug-ins; the generated import list follows it.
set(ZARVO_PLUGIN_KEYS
  historyfile about alert bandmanagergeneric bandmanagercalvex bandmanagerhb440
  summary notes ravik scanfile historygraph scangraph serialzarvolink
  kelmoratwizard hb440 calvex calvexstatus w6control winradio)

if(ZARVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZARVO_FUZZ needs clang (configure with CXX=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A sanitizer build of everything, the child programs (Kelmor, Ravik, the
# simulator libraries) and the tests included, e.g. -DZARVO_SANITIZE=address,undefined.
# scripts/sanitize.sh configures, builds and runs the suite with it.
set(ZARVO_SANITIZE "" CACHE STRING "Sanitizers to build every target with (address,undefined,...)")
if(ZARVO_SANITIZE)
  if(ZARVO_FUZZ)
    message(FATAL_ERROR "ZARVO_FUZZ brings its own sanitizers: leave ZARVO_SANITIZE empty")
  endif()
  # Line tables keep the reports readable in builds without debug information.
  add_compile_options(-fsanitize=${ZARVO_SANITIZE} -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${ZARVO_SANITIZE})
endif()

set(ZARVO_TEST_SUPPORT_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/support")
include("${CMAKE_CURRENT_LIST_DIR}/ZarvoAutogen.cmake")

# Links with lld where the compiler can use it: much quicker than the default
# linker on the many test programs.
option(ZARVO_LLD "Link with lld when it is installed" ON)
if(ZARVO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" ZARVO_HAVE_LLD)
  if(ZARVO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Precompiled headers: the Qt and GoogleTest headers that nearly every source
# reads are compiled once per build instead of once per source. One header is
# shared by all Qt libraries and one by all Qt test programs; a source whose
# macros do not fit a shared header just reads the headers again (gcc checks).
# ccache does not cache sources built with it, so developers' builds go without.
# On by default only in the Check build.
if(CMAKE_BUILD_TYPE STREQUAL "Check")
  option(ZARVO_PCH "Precompile the common Qt and GoogleTest headers" ON)
else()
  option(ZARVO_PCH "Precompile the common Qt and GoogleTest headers" OFF)
endif()
set(ZARVO_PCH_QT_HEADERS
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer>
  <QtCore/QRegularExpression> <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList>
  <QtCore/QTemporaryDir> <QtCore/QTimer> <QtCore/QVector>
  <QtGui/QAction> <QtGui/QImage> <QtGui/QPainter> <QtGui/QPixmap>
  <QtWidgets/QApplication> <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QHeaderView>
  <QtWidgets/QLabel> <QtWidgets/QMenu> <QtWidgets/QPushButton> <QtWidgets/QWidget>
  <algorithm> <functional> <map> <memory> <string> <vector>)

# zarvo_use_pch(<target> QT|QT_TEST|TEST)
# Builds <target> with the shared precompiled header of its kind: QT for Qt
# libraries, QT_TEST for Qt test programs, TEST for test programs of plain C++
# (built without -fPIC, unlike everything that links Qt).
function(zarvo_use_pch target kind)
  if(NOT ZARVO_PCH OR ZARVO_FUZZ)
    return()
  endif()
  string(TOLOWER "zarvo_pch_${kind}" holder)
  if(NOT TARGET ${holder})
    # The holder carries only the macros every user shares (those of Qt Core
    # and GoogleTest), so that users with more macros can read its header.
    set(source "${CMAKE_BINARY_DIR}/zarvo_pch/${holder}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Builds the shared precompiled header.\n")
    add_library(${holder} OBJECT "${source}")
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(headers)
    if(kind MATCHES "QT")
      target_link_libraries(${holder} PRIVATE Qt6::Core)
      target_include_directories(${holder} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
      list(APPEND headers ${ZARVO_PCH_QT_HEADERS})
    endif()
    if(kind MATCHES "TEST")
      target_link_libraries(${holder} PRIVATE GTest::gmock)
      list(APPEND headers <gmock/gmock.h> <gtest/gtest.h>)
    endif()
    target_precompile_headers(${holder} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# zarvo_add_gtest(<name> SOURCES ... [LIBS ...] [QT] [LABELS <label>])
# A GoogleTest program registered with CTest. QT: the test main owns a
# QApplication (offscreen) and points settings and folders at temporary places.
# LABELS: the CTest label of each of its tests (walk: ctest -L walk runs it).
function(zarvo_add_gtest name)
  cmake_parse_arguments(ARG "QT" "LABELS" "SOURCES;LIBS" ${ARGN})
  if(ZARVO_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ZARVO_TEST_BIN_DIR}")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE zarvo_test_support ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main ${ARG_LIBS})
  endif()
  if(ARG_QT)
    zarvo_use_pch(${name} QT_TEST)
  endif()
  target_compile_definitions(${name} PRIVATE
    ZARVO_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ZARVO_BIN_DIR="${ZARVO_BIN_DIR}")
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 ${labels})
endfunction()

# zarvo_add_fuzz_target(<name> SOURCES ... [LIBS ...] CORPUS <dir> [OPTIONS ...])
# The source defines LLVMFuzzerTestOneInput. The fuzz build links it with
# libFuzzer; the normal build links it into a replay driver that CTest runs
# over the committed corpus, so every finding stays a regression test.
# OPTIONS are libFuzzer flags scripts/fuzz.sh gives every run of the target.
function(zarvo_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;OPTIONS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  if(ZARVO_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${target} PRIVATE "${ZARVO_TEST_SUPPORT_DIR}/FuzzReplayMain.cpp")
    add_test(NAME fuzz_replay.${name} COMMAND ${target} "${ARG_CORPUS}")
    set_tests_properties(fuzz_replay.${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZARVO_FUZZ_CORPORA "${name}=${ARG_CORPUS}")
  if(ARG_OPTIONS)
    string(REPLACE ";" " " options "${ARG_OPTIONS}")
    set_property(GLOBAL APPEND PROPERTY ZARVO_FUZZ_OPTIONS "${name}=${options}")
  endif()
endfunction()

# zarvo_add_plugin(<key> CLASS <plug-in class> SOURCES ... [LIBS ...] [TEST_DIRS ...])
# A linked-in component plug-in: a static library built with QT_STATICPLUGIN
# whose class is imported by the program in start-up order. Its tests/*.cpp,
# and those of each sub-folder named in TEST_DIRS (<dir>/tests/*.cpp), become
# the one test program <key>_tests; a fuzz/CMakeLists.txt is added too.
function(zarvo_add_plugin key)
  cmake_parse_arguments(ARG "" "CLASS" "SOURCES;LIBS;TEST_DIRS" ${ARGN})
  set(target plugin_${key})
  add_library(${target} STATIC ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_compile_definitions(${target} PRIVATE QT_STATICPLUGIN)
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC framework zarvo_interfaces ${ARG_LIBS})
  zarvo_use_pch(${target} QT)
  set_property(GLOBAL PROPERTY ZARVO_PLUGIN_CLASS_${key} "${ARG_CLASS}")
  set_property(GLOBAL APPEND PROPERTY ZARVO_PLUGIN_TARGETS ${target})

  # The plug-in's tests/ folder becomes one test program.
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  foreach(dir IN LISTS ARG_TEST_DIRS)
    file(GLOB dir_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests/*.cpp")
    list(APPEND tests ${dir_tests})
  endforeach()
  if(tests)
    zarvo_add_gtest(${key}_tests QT SOURCES ${tests} LIBS ${target})
  endif()
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/CMakeLists.txt")
    add_subdirectory(fuzz)
  endif()
endfunction()

# Adds every plug-in folder that exists, in start-up order.
macro(zarvo_add_plugin_dirs)
  foreach(key IN LISTS ZARVO_PLUGIN_KEYS)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/plugins/${key}/CMakeLists.txt")
      add_subdirectory(plugins/${key})
    endif()
  endforeach()
endmacro()

# Writes a source file holding one Q_IMPORT_PLUGIN line per linked plug-in, in
# start-up order, and links the plug-ins into <target>.
function(zarvo_link_plugins target)
  set(lines "// Generated: the linked-in component plug-ins in start-up order.\n#include <QtPlugin>\n")
  foreach(key IN LISTS ZARVO_PLUGIN_KEYS)
    get_property(cls GLOBAL PROPERTY ZARVO_PLUGIN_CLASS_${key})
    if(cls)
      string(APPEND lines "Q_IMPORT_PLUGIN(${cls})\n")
      target_link_libraries(${target} PRIVATE plugin_${key})
    endif()
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_plugins.cpp")
  file(GENERATE OUTPUT "${out}" CONTENT "${lines}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# Lists every fuzz target's seed corpus, and the targets' own libFuzzer flags,
# for scripts/fuzz.sh.
function(zarvo_write_fuzz_corpora)
  get_property(corpora GLOBAL PROPERTY ZARVO_FUZZ_CORPORA)
  string(REPLACE ";" "\n" text "${corpora}")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-corpora.txt" CONTENT "${text}\n")
  get_property(options GLOBAL PROPERTY ZARVO_FUZZ_OPTIONS)
  string(REPLACE ";" "\n" text "${options}")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-options.txt" CONTENT "${text}\n")
endfunction()
