# The game's sound effects and music, made by our own generators.
add_executable(nx2_sound_effects ${CMAKE_SOURCE_DIR}/tools/sound_effects.cpp)
add_executable(nx2_music_composer ${CMAKE_SOURCE_DIR}/tools/music_composer.cpp)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
target_link_libraries(nx2_music_composer PRIVATE PkgConfig::VORBISENC PkgConfig::OGG)

# The effect names hold spaces and "!", so a stamp stands for the set.
set(NX2_SOUND_STAMP ${CMAKE_BINARY_DIR}/sound_effects.stamp)
add_custom_command(OUTPUT ${NX2_SOUND_STAMP}
  COMMAND nx2_sound_effects ${GAME_DIR}/Data ${NX2_SOUND_STAMP}
  DEPENDS nx2_sound_effects
  COMMENT "Synthesising the sound effects")

set(NX2_MUSIC_FILES)
foreach(track nx2MenuTheme nx2Area1 nx2Area2 nx2Area3 nx2FinalArea GameOverTheme nx2InterMusic)
  add_custom_command(OUTPUT ${GAME_DIR}/Data/${track}.nxm
    COMMAND nx2_music_composer ${track} ${GAME_DIR}/Data/${track}.nxm
    DEPENDS nx2_music_composer ${CMAKE_SOURCE_DIR}/tools/music_tracks.inc
    COMMENT "Composing ${track}")
  list(APPEND NX2_MUSIC_FILES ${GAME_DIR}/Data/${track}.nxm)
endforeach()

add_custom_target(audio_assets ALL DEPENDS ${NX2_SOUND_STAMP} ${NX2_MUSIC_FILES})
add_dependencies(nyxarion2 audio_assets)
