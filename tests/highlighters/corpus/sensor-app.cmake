# Build rules of the sensor desktop viewer.
cmake_minimum_required(VERSION 3.21)
project(SensorViewer
  VERSION 2.4.1
  DESCRIPTION "Live plots of the sensor board's readings"
  LANGUAGES C CXX)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(VIEWER_TESTS "Build the unit tests" ON)
option(VIEWER_SANITIZE "Build with address and undefined-behaviour checks" OFF)
set(VIEWER_PLUGIN_DIR "${CMAKE_INSTALL_PREFIX}/lib/viewer/plugins"
    CACHE PATH "Where the plug-ins are installed")

find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Charts SerialPort)
find_package(PkgConfig REQUIRED)
pkg_check_modules(USB REQUIRED IMPORTED_TARGET libusb-1.0>=1.0.24)

#[==[
  The protocol sources are generated from the board's description file.
  Do not edit protocol_*.cpp by hand: run the "regen" target instead.
]==]
set(PROTOCOL_SCHEMA ${CMAKE_CURRENT_SOURCE_DIR}/protocol/board.yaml)
set(PROTOCOL_OUT ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${PROTOCOL_OUT}/protocol_messages.cpp ${PROTOCOL_OUT}/protocol_messages.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROTOCOL_OUT}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/gen_protocol.py
          --schema ${PROTOCOL_SCHEMA} --out ${PROTOCOL_OUT}
  DEPENDS ${PROTOCOL_SCHEMA} tools/gen_protocol.py
  COMMENT "Generating the protocol messages"
  VERBATIM)

file(GLOB_RECURSE VIEWER_SOURCES CONFIGURE_DEPENDS src/*.cpp src/*.h)
list(FILTER VIEWER_SOURCES EXCLUDE REGEX ".*_test\\.cpp$")

add_executable(sensor-viewer WIN32 MACOSX_BUNDLE
  ${VIEWER_SOURCES}
  ${PROTOCOL_OUT}/protocol_messages.cpp
  resources/viewer.qrc)
target_include_directories(sensor-viewer PRIVATE src ${PROTOCOL_OUT})
target_link_libraries(sensor-viewer PRIVATE
  Qt6::Widgets Qt6::Charts Qt6::SerialPort PkgConfig::USB)
target_compile_definitions(sensor-viewer PRIVATE
  VIEWER_VERSION="${PROJECT_VERSION}"
  $<$<CONFIG:Debug>:VIEWER_TRACE_FRAMES=1>
  $<$<PLATFORM_ID:Windows>:NOMINMAX WIN32_LEAN_AND_MEAN>)
target_compile_options(sensor-viewer PRIVATE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 /permissive->)

if(VIEWER_SANITIZE AND NOT MSVC)
  foreach(kind IN ITEMS address undefined)
    target_compile_options(sensor-viewer PRIVATE -fsanitize=${kind})
    target_link_options(sensor-viewer PRIVATE -fsanitize=${kind})
  endforeach()
elseif(VIEWER_SANITIZE)
  message(WARNING "Sanitizers are not set up for ${CMAKE_CXX_COMPILER_ID}")
endif()

function(viewer_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Widgets ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME "viewer-${name}")
  install(TARGETS ${name} LIBRARY DESTINATION ${VIEWER_PLUGIN_DIR})
endfunction()

viewer_add_plugin(csv-export SOURCES plugins/csv/export.cpp)
viewer_add_plugin(fft SOURCES plugins/fft/fft.cpp plugins/fft/window.cpp LIBS m)

if(VIEWER_TESTS)
  enable_testing()
  find_package(GTest 1.11 REQUIRED)
  file(GLOB TEST_SOURCES CONFIGURE_DEPENDS src/*_test.cpp)
  add_executable(viewer-tests ${TEST_SOURCES})
  target_link_libraries(viewer-tests PRIVATE GTest::gtest_main Qt6::Widgets)
  include(GoogleTest)
  gtest_discover_tests(viewer-tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

install(TARGETS sensor-viewer
  RUNTIME DESTINATION bin
  BUNDLE DESTINATION .)
install(FILES packaging/sensor-viewer.desktop DESTINATION share/applications)
