#pragma once

// How a save makes its rename durable: fsync() on the folder's descriptor, returning 0, or -1
// with errno set. Tests put a failing one in its place, as no real folder fails on demand.
using FolderSync = int (*)(int fdFolder);

// Installs sync (nullptr: fsync again) and returns the one it replaces.
FolderSync SetFolderSync(FolderSync sync);
