#pragma once

// Registers the scan graph's pictures (bar buttons, tool-bar icons), which a
// static library has to do itself; once is enough, more calls do nothing.
void InitScanGraphResources();
