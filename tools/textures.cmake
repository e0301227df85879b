# The game's images: generated into the game folder's Data/ by our own program.
# The water's shore follows the hills, so the generator shares their height.
add_executable(nx2_gen_textures ${CMAKE_SOURCE_DIR}/tools/gen_textures.cpp
  ${CMAKE_SOURCE_DIR}/render/models/scenery_models.cpp ${CMAKE_SOURCE_DIR}/render/models/mesh_builder.cpp)
target_include_directories(nx2_gen_textures PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(nx2_gen_textures PRIVATE PNG::PNG ZLIB::ZLIB Freetype::Freetype)

set(NX2_TEXTURE_STEMS
  Blue White Orange Gray Yellow Lblue Brown Green Red Lred Dyellow Lgray Dgray
  nx2title nx2titlea wave wavea area areaa 1 1a 2 2a 3 3a 4 4a 5 5a 6 6a 7 7a 8 8a 9 9a
  Star Particle cursor meterbox animbullet1 animbullet1a animbullet2 animbullet2a animbullet3 animbullet3a
  beamtex sparks
  Hills Sky1 clouds WaterNorm sf01 sf01norm sf01spec
  enemya enemya2 enemyb enemyc enemyc2 BigEnemy1 BigEnemy6 BigEnemy8 BigEnemyNorm)
set(NX2_TEXTURE_FILES "")
foreach(stem ${NX2_TEXTURE_STEMS})
  list(APPEND NX2_TEXTURE_FILES ${GAME_DIR}/Data/${stem}.nxt)
endforeach()

if(NX2_ASSETS_FROM)
  # A second build of the same tree takes the images the first one made.
  list(TRANSFORM NX2_TEXTURE_STEMS PREPEND ${NX2_ASSETS_FROM}/ OUTPUT_VARIABLE NX2_MADE_TEXTURES)
  list(TRANSFORM NX2_MADE_TEXTURES APPEND .nxt)
  add_custom_command(OUTPUT ${NX2_TEXTURE_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy ${NX2_MADE_TEXTURES} ${GAME_DIR}/Data
    DEPENDS ${NX2_MADE_TEXTURES}
    COMMENT "Copying the game's images from ${NX2_ASSETS_FROM}"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${NX2_TEXTURE_FILES}
    COMMAND nx2_gen_textures ${NX2_FONT_SOURCE} ${GAME_DIR}/Data
    DEPENDS nx2_gen_textures ${NX2_FONT_SOURCE}
    COMMENT "Generating the game's images")
endif()
add_custom_target(nx2_textures ALL DEPENDS ${NX2_TEXTURE_FILES})
add_dependencies(nyxarion2 nx2_textures)
