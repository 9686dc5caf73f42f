# Start-up and memory, measured from outside the program (scripts/bench-start, scripts/bench-memory): the observer
# that times fork to first content, and the bare SDL window both are measured against.
find_package(X11)
if(X11_FOUND)
  add_executable(start_first_content ${CMAKE_CURRENT_SOURCE_DIR}/start/first_content.c)
  target_link_libraries(start_first_content PRIVATE X11::X11)
endif()
add_executable(start_ref_window ${CMAKE_CURRENT_SOURCE_DIR}/start/ref_window.c)
target_link_libraries(start_ref_window PRIVATE PkgConfig::SDL2)
