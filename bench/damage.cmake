# Drawing only what changed: the bare SDL reference that updates N squares, and the program doing the same on our
# platform. Both run by hand under a display (scripts/bench-damage).
add_executable(talvore_ref_squares ${CMAKE_CURRENT_SOURCE_DIR}/damage/ref_squares.c)
target_link_libraries(talvore_ref_squares PRIVATE PkgConfig::SDL2)

add_executable(talvore_damage_squares ${CMAKE_CURRENT_SOURCE_DIR}/sdl_damage_squares.cpp)
target_link_libraries(talvore_damage_squares PRIVATE talvore_platform)
