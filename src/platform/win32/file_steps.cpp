// The one lock of the file writes, which the stop handler takes for good.
#include "platform/win32/file_steps.h"

#include <windows.h>

namespace {
SRWLOCK fileSteps = SRWLOCK_INIT;
}  // namespace

FileStep::FileStep() { AcquireSRWLockExclusive(&fileSteps); }
FileStep::~FileStep() { ReleaseSRWLockExclusive(&fileSteps); }

void HoldFileStepsForGood() { AcquireSRWLockExclusive(&fileSteps); }
