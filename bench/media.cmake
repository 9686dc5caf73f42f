# Media reading (scripts/bench-media): the long WAV and the long movie it plays, written with the test fixtures'
# writers, so only where the tests are built.
if(TARGET talvore_test_support)
  add_executable(talvore_long_media ${CMAKE_CURRENT_SOURCE_DIR}/media/long_media.cpp)
  target_link_libraries(talvore_long_media PRIVATE talvore_test_support)
endif()
