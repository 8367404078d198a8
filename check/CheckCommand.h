#pragma once

// `kestrix check SET.rsd`: prints each error and warning of the set on a line
// of its own. argv holds the arguments after the subcommand's name. Returns 0
// when the set is clean, 1 when it has warnings only, 2 on errors.
int RunCheckCommand(int argc, char** argv);
