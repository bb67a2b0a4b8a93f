// The menu bar from the keyboard: Alt pressed and released alone, or F10, puts the bar of a
// window in keyboard mode on its first menu; Left and Right then move between the menus, Down
// or Enter opens one, the arrows move through it, Enter chooses a command and Esc leaves.
// The desktop style the program draws with offers none of this by itself.
#pragma once

class QMenuBar;

// Gives the bar its keys for as long as it lives; once for each window with a menu bar.
void InstallMenuBarKeys(QMenuBar* bar);
