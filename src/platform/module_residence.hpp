#pragma once
// The plug-in's library stays loaded once a thread of ours may outlive the
// instance that started it (a message box, a file operation, the update
// check): such a thread must never run code of a library the host freed.
// Linux links the library with -z nodelete; Windows pins the module.

namespace morvane::platform {

// Keeps the module holding this code loaded until the process ends. The
// first call pins it, later ones cost an atomic load. Not from DllMain.
void keep_module_resident();

}  // namespace morvane::platform
