#pragma once

#include <string>

// A fresh random (version 4) UUID in upper case, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX":
// the name of a snapshot in the memory cache and of its file on disk.
std::string snapshotNameCreate();
