#pragma once

// `kestrix preview SET.rsd -o VIEW.png [--size WxH] [--yaw DEG] [--pitch DEG]`:
// renders the set to a PNG image. argv holds the arguments after the
// subcommand's name. Returns 0, or 2 with a message on stderr.
int RunPreviewCommand(int argc, char** argv);
