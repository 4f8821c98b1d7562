// The per-kind counters of the drill in progress.
#include "core/operation.h"

OperationTally operationTally;
