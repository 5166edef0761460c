// The shell's own state.
#include "shell/shell_state.h"

MenuState menu;
ShellState shell;
