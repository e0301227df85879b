# libFuzzer targets (Clang only): the enemy and cutscene script readers, the server's reading
# of what a client sends and the client's reading of what a server sends, each a byte
# stream cut into receives and framed by net/message_stream as the game reads it. The
# network targets link the whole game library, built here with the same sanitizers.
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DNX2_FUZZ=ON
#   cmake --build build-fuzz --target nx2_fuzz_scripts nx2_fuzz_net_server nx2_fuzz_net_client
#   build-fuzz/nx2_fuzz_net_client -max_total_time=600
# ctest -L fuzz in that build runs each for a short fixed time.
option(NX2_FUZZ "Build the libFuzzer targets" OFF)
if(NX2_FUZZ)
  set(NX2_SANITIZERS address,undefined)
  add_executable(nx2_fuzz_scripts ${CMAKE_SOURCE_DIR}/tools/fuzz_scripts.cpp ${CMAKE_SOURCE_DIR}/world/script_reader.cpp
    ${CMAKE_SOURCE_DIR}/world/enemy_scripts.cpp ${CMAKE_SOURCE_DIR}/world/cutscene_scripts.cpp
    ${CMAKE_SOURCE_DIR}/world/game_setup.cpp)
  target_include_directories(nx2_fuzz_scripts PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(nx2_fuzz_scripts PRIVATE -fsanitize=fuzzer,${NX2_SANITIZERS})
  target_link_options(nx2_fuzz_scripts PRIVATE -fsanitize=fuzzer,${NX2_SANITIZERS})

  target_compile_options(nx2 PRIVATE -fsanitize=fuzzer-no-link,${NX2_SANITIZERS} -fno-sanitize-recover=undefined)
  foreach(side server client)
    add_executable(nx2_fuzz_net_${side} ${CMAKE_SOURCE_DIR}/tools/fuzz_net_${side}.cpp)
    target_link_libraries(nx2_fuzz_net_${side} PRIVATE nx2)
    target_compile_options(nx2_fuzz_net_${side} PRIVATE -fsanitize=fuzzer,${NX2_SANITIZERS} -fno-sanitize-recover=undefined)
    target_link_options(nx2_fuzz_net_${side} PRIVATE -fsanitize=fuzzer,${NX2_SANITIZERS})
  endforeach()

  enable_testing()
  foreach(target scripts net_server net_client)
    add_test(NAME fuzz.${target} COMMAND nx2_fuzz_${target} -max_total_time=20 -timeout=10 -rss_limit_mb=2048)
    set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT 120)
  endforeach()
endif()
