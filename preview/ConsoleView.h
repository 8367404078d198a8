// What the console preview is asked to draw: the display area, how its
// picture is scaled up, and the settings of the geometry unit that a game
// would make: the model's turn, the projection, one directional light and
// an ambient colour.
#pragma once

#include <array>

namespace preview {

// Whether the drawing mode turns the GPU's dithering on, as games set it.
enum class ConsoleDither { On, Off };

struct ConsoleView {
    // The display area, at the top left of video memory: at most 1024 x 512.
    int width = 320;
    int height = 240;
    int zoom = 2;  // each unit drawn as zoom x zoom pixels of the PNG image
    ConsoleDither dither = ConsoleDither::On;
    double yawDegrees = 0.0;    // turns the model about the vertical axis
    double pitchDegrees = 0.0;  // tilts it: positive looks down on it
    // The projection distance H, in screen pixels, and where the view's
    // centre falls on the display (the screen offset); a negative offset
    // stands for the display's centre.
    int projection = 512;
    int offsetX = -1;
    int offsetY = -1;
    // The light: the direction it shines in, fixed to the viewer (x right,
    // y down, z away from the viewer), and its colour; the ambient colour
    // that falls on every lit face. Colours 0-255 a channel; a light and an
    // ambient colour that add up to 255 draw a face that meets the light
    // head on in its own colour.
    std::array<double, 3> lightDirection{1.0, 1.0, 1.5};
    std::array<int, 3> lightColour{166, 166, 166};
    std::array<int, 3> ambient{89, 89, 89};
};

}  // namespace preview
