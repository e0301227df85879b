// What the game puts in every new GL context: the fonts, the lighting and fog
// state, the textures, the display lists and the shaders.
#pragma once

// Hands the window what fills a new context and empties it before it goes.
void registerContextContents();
