// The writes hold the gate shared; a stop that ends the program takes it
// whole and never gives it back.
#include "platform/win32/write_gate.h"

#include <windows.h>

namespace {
SRWLOCK writes = SRWLOCK_INIT;
}  // namespace

WriteUnderWay::WriteUnderWay() { AcquireSRWLockShared(&writes); }
WriteUnderWay::~WriteUnderWay() { ReleaseSRWLockShared(&writes); }

void BarWritesForGood() { AcquireSRWLockExclusive(&writes); }
