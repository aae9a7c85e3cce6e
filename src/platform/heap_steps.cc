/*
 * Has malloc ask the system for 64 MiB extra whenever a heap grows.
 */
#include "platform/heap_steps.h"

#include <malloc.h>

namespace vinta {

namespace {

constexpr int kHeapStep = 64 << 20;

}  // namespace

void GrowHeapInLargeSteps() { mallopt(M_TOP_PAD, kHeapStep); }

}  // namespace vinta
