#pragma once

#include <string>

// `kestrix check SET.rsd`: prints each error and warning of the set on a line
// of its own, on stderr, then a count; a clean set says so on stdout. Returns
// 0 when the set is clean, 1 when it has warnings only, 2 on errors.
int RunCheck(const std::string& setPath);
