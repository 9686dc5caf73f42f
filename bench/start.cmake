# Start-up and memory, measured from outside the program (scripts/bench-start, scripts/bench-memory): the observer
# that times fork to first content, and the bare SDL window both are measured against. And the window's answers
# to the window manager's pings (scripts/smoke-faults).
find_package(X11)
if(X11_FOUND)
  add_executable(start_first_content ${CMAKE_CURRENT_SOURCE_DIR}/start/first_content.c)
  target_link_libraries(start_first_content PRIVATE X11::X11)
  add_executable(window_pings ${CMAKE_CURRENT_SOURCE_DIR}/start/window_pings.c)
  target_link_libraries(window_pings PRIVATE X11::X11)
endif()
add_executable(start_ref_window ${CMAKE_CURRENT_SOURCE_DIR}/start/ref_window.c)
target_link_libraries(start_ref_window PRIVATE PkgConfig::SDL2)
