// Test-only controls of the Linux platform layer, for programs that compile the
// module's sources in (they are not part of the module's export table).
#ifndef ANSITERM_LINUX_TEST_HOOKS_H
#define ANSITERM_LINUX_TEST_HOOKS_H

namespace ansiterm::linux_layer {

// While set, every local memory allocation fails.
void fail_allocations(bool fail);

}  // namespace ansiterm::linux_layer

#endif
