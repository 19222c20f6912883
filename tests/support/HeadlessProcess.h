#pragma once

class QTemporaryDir;

// Prepares a test or benchmark program before its application object exists:
// Qt's offscreen platform unless one is named, and the settings store and
// every per-user folder (configuration, data, cache, state, home) in a
// temporary folder, so that it touches none of the user's files and none of
// another program running at the same time.
void PrepareHeadlessProcess(const QTemporaryDir& home);
