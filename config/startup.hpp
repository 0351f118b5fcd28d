// CNFZAM10 from the moment it is started until it hands over or ends: the
// request file is answered, then the main menu runs until the program is left.
#pragma once

namespace zam::config {

// The whole run on the installed backend. When it returns, the program ends;
// main_module().outcome tells how.
void CNFZAM10();

}  // namespace zam::config
