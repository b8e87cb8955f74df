// The registration of every subsystem's shell commands, window classes and start-up steps: one call
// per subsystem, in layer order. A subsystem that is added later puts its registration call here.
#pragma once

namespace mv {

void registerSubsystems();

}  // namespace mv
