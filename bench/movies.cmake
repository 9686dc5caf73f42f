# Movies: the benchmarks decode movies with the codec linked in (the program itself loads it as a module).
if(TARGET talvore_bench)
  target_link_libraries(talvore_bench PRIVATE talvore_movie_linked)
endif()
target_link_libraries(talvore_sdl_bench PRIVATE talvore_movie_linked)

# The reference player that scripts/bench-movies measures the program's movie player against.
add_executable(talvore_ref_player ref_player.c)
target_link_libraries(talvore_ref_player PRIVATE PkgConfig::SDL2 PkgConfig::FFMPEG)
