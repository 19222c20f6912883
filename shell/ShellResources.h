#pragma once

// Registers the shell's resource bundle (pictures and release notes). The
// bundle is compiled into the shell library, so its users register it before
// they load from it; registering again does nothing.
void RegisterShellResources();
