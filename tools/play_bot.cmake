# The play bot: plays Mission areas 1 and 2 headless over the game's update
# and prints how far each run got (a tool for tuning Levels/, not a test).
add_executable(nx2_playbot ${CMAKE_SOURCE_DIR}/tools/play_bot.cpp)
target_include_directories(nx2_playbot PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nx2_playbot PRIVATE nx2)
