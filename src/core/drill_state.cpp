// The question in progress, program-wide.
#include "core/drill_state.h"

DrillState drillState;
