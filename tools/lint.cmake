# The script linter: the game's own readers over a Levels folder.
add_executable(nx2_lint ${CMAKE_SOURCE_DIR}/tools/lint_scripts.cpp)
target_link_libraries(nx2_lint PRIVATE nx2)
