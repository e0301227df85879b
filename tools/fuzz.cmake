# A libFuzzer target over the enemy and cutscene script readers (Clang only):
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DNX2_FUZZ=ON
#   cmake --build build-fuzz --target nx2_fuzz_scripts && build-fuzz/nx2_fuzz_scripts -max_total_time=60
option(NX2_FUZZ "Build the libFuzzer target of the script readers" OFF)
if(NX2_FUZZ)
  add_executable(nx2_fuzz_scripts ${CMAKE_SOURCE_DIR}/tools/fuzz_scripts.cpp ${CMAKE_SOURCE_DIR}/world/script_reader.cpp
    ${CMAKE_SOURCE_DIR}/world/enemy_scripts.cpp ${CMAKE_SOURCE_DIR}/world/cutscene_scripts.cpp
    ${CMAKE_SOURCE_DIR}/world/game_setup.cpp)
  target_include_directories(nx2_fuzz_scripts PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(nx2_fuzz_scripts PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(nx2_fuzz_scripts PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
