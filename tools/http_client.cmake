# The world leaderboard's HTTP client: the game starts "Data/curl", a link to
# the system's curl, so the game folder never carries a copy of its own.
find_program(NX2_CURL curl PATHS /usr/bin NO_CACHE)
if(NOT NX2_CURL)
  set(NX2_CURL /usr/bin/curl)  # the link waits for the curl package; without it no request runs
endif()
add_custom_target(stage_http_client ALL
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${NX2_CURL} ${GAME_DIR}/Data/curl
  COMMENT "Linking Data/curl")
add_dependencies(stage_http_client stage_files)
add_dependencies(nyxarion2 stage_http_client)
