// Internal to src/toolkit/ and its tests.
#pragma once

// Forgets the menus, commands and key bindings, restarts the command ids at the first and
// clears the quit flag, so that another toolkit window starts afresh. The hooks stay.
void DzHtForget();
