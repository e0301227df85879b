// The spinning cursor a mouse player steers by, drawn at the pointer in play.
#pragma once

void drawMouseCursor();
