cmake_minimum_required(VERSION 3.20)
project(Demo LANGUAGES CXX)  # the project

option(DEMO_TESTS "Build the tests" ON)
set(SOURCES
  src/main.cpp
  src/util.cpp)
add_executable(demo ${SOURCES})
target_compile_definitions(demo PRIVATE
  VERSION_TEXT="${PROJECT_VERSION}"
  $<$<CONFIG:Debug>:DEMO_DEBUG>)
if(DEMO_TESTS AND NOT WIN32)
  message(STATUS "Tests: $ENV{HOME}
    and more")
endif()
#[[ A bracket comment
  set(ignored 1) ]]
file(WRITE out.txt [=[raw ${x} ]] text
]=])
