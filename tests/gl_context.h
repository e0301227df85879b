// The size of the GL tests' drawing surface.
#pragma once

constexpr int kGlTestWidth = 1024;
constexpr int kGlTestHeight = 768;
