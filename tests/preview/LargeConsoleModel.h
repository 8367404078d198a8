// A large TMD model built in code for the console preview's whole scenes: a
// torus of quadrangles, a sphere of triangles that cuts through its tube, a
// double-sided twisted ribbon through its hole, lines and sprites, over
// 20,000 primitives of every kind the linker makes (lit flat, lit Gouraud,
// gradation and unlit gradient, textured at 4, 8 and 16 bits, lit and
// unlit), with its three TIM images.
#pragma once

#include <string>
#include <vector>

namespace large_console_model {

// Which primitives are semi-transparent. With semi-transparency, a textured
// quarter of the torus's faces and of the sphere's are unlit and
// semi-transparent, their texture pages naming the modes in turn; every
// texel carries the STP bit; and the Gouraud textured faces are flat
// instead (the judge compares those only where nothing drawn has bit 15
// set, see ConsoleJudgeTest.cpp).
enum class Transparency { None, ModesOneToThree, AllFourModes };

struct Files {
    std::string tmd;                  // the model's bytes
    std::vector<std::string> images;  // its TIM images' bytes, in the order to load them
};

// Without semi-transparency no texel carries the STP bit, so that nothing
// drawn sets bit 15 of video memory.
Files MakeLargeConsoleModel(Transparency transparency);

}  // namespace large_console_model
