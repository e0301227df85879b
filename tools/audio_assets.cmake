# The game's sound effects and music, made by our own generators.
add_executable(nx2_sound_effects ${CMAKE_SOURCE_DIR}/tools/sound_effects.cpp)
add_executable(nx2_music_composer ${CMAKE_SOURCE_DIR}/tools/music_composer.cpp)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
target_link_libraries(nx2_music_composer PRIVATE PkgConfig::VORBISENC PkgConfig::OGG)

# The effect names hold spaces and "!", so a stamp stands for the set.
set(NX2_SOUND_STAMP ${CMAKE_BINARY_DIR}/sound_effects.stamp)
set(NX2_MUSIC_TRACKS nx2MenuTheme nx2Area1 nx2Area2 nx2Area3 nx2FinalArea GameOverTheme nx2InterMusic)
set(NX2_MUSIC_FILES)
if(NX2_ASSETS_FROM)
  # A second build of the same tree (the sanitizer builds, see tools/test.sh)
  # takes the sounds and music the first one made.
  file(GLOB NX2_MADE_SOUNDS ${NX2_ASSETS_FROM}/*.nxs)
  if(NOT NX2_MADE_SOUNDS)
    message(FATAL_ERROR "NX2_ASSETS_FROM: no sound effects in ${NX2_ASSETS_FROM}")
  endif()
  add_custom_command(OUTPUT ${NX2_SOUND_STAMP}
    COMMAND ${CMAKE_COMMAND} -E copy ${NX2_MADE_SOUNDS} ${GAME_DIR}/Data
    COMMAND ${CMAKE_COMMAND} -E touch ${NX2_SOUND_STAMP}
    DEPENDS ${NX2_MADE_SOUNDS}
    COMMENT "Copying the sound effects from ${NX2_ASSETS_FROM}"
    VERBATIM)
  foreach(track ${NX2_MUSIC_TRACKS})
    add_custom_command(OUTPUT ${GAME_DIR}/Data/${track}.nxm
      COMMAND ${CMAKE_COMMAND} -E copy ${NX2_ASSETS_FROM}/${track}.nxm ${GAME_DIR}/Data/${track}.nxm
      DEPENDS ${NX2_ASSETS_FROM}/${track}.nxm
      VERBATIM)
    list(APPEND NX2_MUSIC_FILES ${GAME_DIR}/Data/${track}.nxm)
  endforeach()
else()
  add_custom_command(OUTPUT ${NX2_SOUND_STAMP}
    COMMAND nx2_sound_effects ${GAME_DIR}/Data ${NX2_SOUND_STAMP}
    DEPENDS nx2_sound_effects
    COMMENT "Synthesising the sound effects")
  foreach(track ${NX2_MUSIC_TRACKS})
    add_custom_command(OUTPUT ${GAME_DIR}/Data/${track}.nxm
      COMMAND nx2_music_composer ${track} ${GAME_DIR}/Data/${track}.nxm
      DEPENDS nx2_music_composer ${CMAKE_SOURCE_DIR}/tools/music_tracks.inc
      COMMENT "Composing ${track}")
    list(APPEND NX2_MUSIC_FILES ${GAME_DIR}/Data/${track}.nxm)
  endforeach()
endif()

add_custom_target(audio_assets ALL DEPENDS ${NX2_SOUND_STAMP} ${NX2_MUSIC_FILES})
add_dependencies(nyxarion2 audio_assets)
