// INVENTORY_MANAGER: what ZAMTWO runs for the INVENTORY request. It loads the
// inventory list, shows the inventory menu (edit, print, sort, quit) until the
// user quits, and on quitting offers to save the list to INVNTORY.DAT.
#pragma once

namespace zam::inventory {

void INVENTORY_MANAGER();

// The parts of the manager, each a screen of its own.
void SHOW_INVENTORY_MENU();  // draws the menu (no prompt)
void PRINT_CHOICE();         // the P choice: readiness question, then the printout
void SORT_CHOICE();          // the S choice: sort, then the done notice
void QUIT_INVENTORY();       // the save question, the save and the standby notice

}  // namespace zam::inventory
