// The shared parts of the system hooks.
#include "System.h"

#include "QZDebugOutput.h"
#include "QZString.h"
#include "QuozelSystem.h"

std::string System::getMachineNameString() {
    return getMachineName().serialize(SerializationFlags(7));
}

System* System::get() {
    return QuozelSystem::instance.get();
}

void System::outputDebugString(const std::string& text) {
    printDebugString("%s", text.c_str());
}
